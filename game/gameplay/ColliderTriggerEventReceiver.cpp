// Trigger contacts filtered by the other object's layer.
#include "game/gameplay/ColliderTriggerEventReceiver.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/utils/LayerMaskUtils.h"

namespace rw::game {

// Passes trigger contacts on to a TriggerEvent when the other object's layer is in layerMask.
// Invoke runs the authored handlers first, then the code listeners in the order they were added.
RW_REGISTER_COMPONENT(ColliderTriggerEventReceiver);

int ColliderTriggerEventReceiver::TriggerEvent::AddListener(
    std::function<void(Collider&)> listener) {
  listeners_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void ColliderTriggerEventReceiver::TriggerEvent::RemoveListener(int id) {
  for (auto& e : listeners_) {
    // Only emptied here, because erasing during Invoke would shift the entries its index loop has
    // yet to visit. Invoke drops the empty ones at its end.
    if (e.id == id) e.fn = nullptr;
  }
}

void ColliderTriggerEventReceiver::TriggerEvent::Invoke(Collider& other) {
  authored.Invoke();
  // By index over a snapshot of the count: listeners added now run from the next contact on.
  const size_t n = listeners_.size();
  for (size_t i = 0; i < n; ++i) {
    // Called through a copy, since the listener may remove itself, or add others and so reallocate
    // listeners_, while it runs.
    if (auto fn = listeners_[i].fn) fn(other);
  }
  std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
}

void ColliderTriggerEventReceiver::Reflect(Fields& f) {
  f("layerMask", layerMask);
  f("onTriggerEnter", onTriggerEnter);
  f("onTriggerExit", onTriggerExit);
}

void ColliderTriggerEventReceiver::OnTriggerEnter(Collider& other) {
  if (LayerMaskUtils::Includes(layerMask.value, other.Owner().Layer()))
    onTriggerEnter.Invoke(other);
}

void ColliderTriggerEventReceiver::OnTriggerExit(Collider& other) {
  if (LayerMaskUtils::Includes(layerMask.value, other.Owner().Layer())) onTriggerExit.Invoke(other);
}

}  // namespace rw::game
