// ItemCollector: the checks before a pickup is taken, the count and the pop.
#include "game/gameplay/ItemCollector.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "game/gameplay/Item.h"
#include "game/gameplay/LevelController.h"

namespace rw::game {

// Every trigger contact is resolved to an Item on the touched object or, failing that, above it in
// the hierarchy. Collect then claims it, plays the sound, starts the rise and shrink, and reports
// the amount to the LevelController.
RW_REGISTER_COMPONENT(ItemCollector);

void ItemCollector::Reflect(Fields& f) {
  f("sound", sound);
  f("popHeight", popHeight);
  f("popDuration", popDuration);
}

void ItemCollector::OnTriggerEnter(Collider& other) {
  Item* item = other.Owner().GetComponent<Item>();
  if (!item) item = other.Owner().GetComponentInParent<Item>();
  if (item) Collect(*item);
}

bool ItemCollector::Collect(Item& item) {
  LevelController* level = LevelController::instance.Get();
  if (!level || !level->isInGame || item.Collected() || item.IsRejecting()) return false;
  // Claimed before anything else, so a second contact with the same pickup returns false and its
  // amount is counted once.
  item.SetCollected(true);
  if (Collider* c = item.GetComponentInChildren<Collider>(true)) c->SetEnabled(false);
  if (sound) sound->Play();
  Transform& t = item.GetTransform();
  TweenManager::Main().KillTarget(t);
  MoveYTo(t, t.Position().y + popHeight, popDuration);
  // The tween finishes after this call returns, so it holds a Ref and tests it before destroying.
  Ref<SceneObject> obj(&item.Owner());
  ScaleTo(t, glm::vec3(0.0f), popDuration).OnComplete([obj] {
    if (obj) Destroy(obj.Get());
  });
  level->AddPickedCoins(item.amount);
  return true;
}

}  // namespace rw::game
