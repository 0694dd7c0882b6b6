// Faces the main camera each frame through an instant look-at tween.
#include "game/gameplay/LookAtCamera.h"

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"

namespace rw::game {

RW_REGISTER_COMPONENT(LookAtCamera);

void LookAtCamera::Update() {
  // Turned in the tween stage, so it sees where the camera is after this frame's updates.
  if (Camera* cam = Camera::Main()) LookAtPoint(GetTransform(), cam->GetTransform().Position());
}

}  // namespace rw::game
