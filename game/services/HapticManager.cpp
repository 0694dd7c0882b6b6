// HapticManager: creating the service and playing through the haptics library.
#include "game/services/HapticManager.h"

#include "engine/content/ContentError.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace rw::game {

// The shared service is built lazily: the first Instance call needs a current scene to hold the
// copy, and later calls reuse it while the reference stays set.
RW_REGISTER_COMPONENT(HapticManager);

HapticManager& HapticManager::Instance() {
  if (!instance) {
    Scene* scene = Scene::Current();
    if (!scene) throw ContentError(kResourceName, "", "no scene to create the haptic manager in");
    SceneObject* copy = InstantiateResource(kResourceName, *scene);
    HapticManager* manager = copy->GetComponent<HapticManager>();
    if (!manager) {
      // The copy is removed before throwing, so a failed attempt leaves no stray object and the
      // next call tries again.
      scene->DestroyImmediate(copy);
      throw ContentError(kResourceName, "", "the resource has no HapticManager component");
    }
    copy->MarkSurviveLoad();
    instance.Reset(manager);
  }
  return *instance;
}

void HapticManager::Trigger(HapticKind type) {
  if (Enabled()) Haptics::Play(type);
}

}  // namespace rw::game
