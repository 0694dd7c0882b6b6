// CameraManager: publishing itself.
#include "game/services/CameraManager.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"

namespace rw::game {

// Awake stores the component in the static instance, so the manager that woke last is the one
// found there.
RW_REGISTER_COMPONENT(CameraManager);

void CameraManager::Reflect(Fields& f) {
  f("main", main);
  f("postProcessVolume", postProcessVolume);
}

void CameraManager::Awake() {
  instance.Reset(this);
}

}  // namespace rw::game
