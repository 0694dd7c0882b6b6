// Push button feedback and event re-publishing.
#include "game/ui/UIButton.h"

#include "game/services/HapticManager.h"

#include "engine/core/Registry.h"
#include "engine/services/EventBus.h"

namespace rw::game {

// Turns pointer callbacks into scene events that can be wired up in content. A press adds haptic
// and sound feedback, and a click may also go out on the event bus. The static helpers hold no
// button state, which lets UIButtonSwitch share them.
RW_REGISTER_COMPONENT(UIButton);

void UIButton::Reflect(Fields& f) {
  f("PointerEnter", PointerEnter);
  f("PointerExit", PointerExit);
  f("PointerDown", PointerDown);
  f("PointerUp", PointerUp);
  f("PointerClick", PointerClick);
  f("PointerClickDouble", PointerClickDouble);
  f("PointerMove", PointerMove);
  f("eventName", eventName);
  f("audioClick", audioClick);
  f("hapticType", hapticType);
  f("altKey", altKey);
}

void UIButton::PlayHaptic(int32_t kind) {
  // The kind is passed on unfiltered, kHapticNone included.
  HapticManager::Instance().Trigger(kind);
}

void UIButton::PlayClick(const DataRef<AudioData>& sound) {
  if (sound) sound->Play();
}

void UIButton::Click(const PointerEventData& e, SceneEvent& click, const std::string& name,
                     SceneEvent& clickDouble) {
  click.Invoke();
  if (!name.empty()) EventBus::Emit(name);
  // The second click of a pair raises click again and then the double; a count of 3 raises only
  // click.
  if (e.clickCount == 2) clickDouble.Invoke();
}

void UIButton::OnPointerEnter(PointerEventData&) {
  PointerEnter.Invoke();
}
void UIButton::OnPointerExit(PointerEventData&) {
  PointerExit.Invoke();
}
void UIButton::OnPointerUp(PointerEventData&) {
  PointerUp.Invoke();
}
void UIButton::OnMove(AxisEventData&) {
  PointerMove.Invoke();
}

void UIButton::OnPointerDown(PointerEventData&) {
  // Feedback comes first, so it is under way before any PointerDown listener runs.
  PlayHaptic(hapticType);
  PlayClick(audioClick);
  PointerDown.Invoke();
}

void UIButton::OnPointerClick(PointerEventData& e) {
  Click(e, PointerClick, eventName, PointerClickDouble);
}

}  // namespace rw::game
