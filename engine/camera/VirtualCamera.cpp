// Virtual camera placement and the live-camera rule.
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"
#include "engine/render/CameraMath.h"

namespace rw {

// Live picks the highest activation stamp among the active cameras, while UpdateState eases a
// camera's own transform toward its targets and returns the result. Position comes first because
// the aim is measured from it. The view without roll is kept in look_, and roll is added only when
// the rotation is written.
RW_REGISTER_COMPONENT(VirtualCamera);

namespace {
// Returns the share of the remaining gap to close in this step: damping 0.5 with dt 0.1 gives 1 -
// exp(-0.6), about 0.45.
float Catch(float damping, float dt) {
  if (damping <= 0.0f) return 1.0f;
  // Exponential approach, frame-rate independent: ~95% of the way after `damping` seconds.
  return 1.0f - std::exp(-3.0f * dt / damping);
}
}  // namespace

void VirtualCamera::Reflect(Fields& f) {
  f("follow", follow);
  f("lookAt", lookAt);
  f("followOffset", followOffset);
  f("lookAtOffset", lookAtOffset);
  f("followDamping", followDamping);
  f("lookAtDamping", lookAtDamping);
  f("fieldOfView", fieldOfView);
  f("dutch", dutch);
  f("leanPerSpeed", leanPerSpeed);
  f("maxLean", maxLean);
  f("leanDamping", leanDamping);
}

void VirtualCamera::OnEnable() {
  // A new stamp on every enable makes a re-enabled camera the live one again.
  activation_ = nextActivation_++;
  fresh_ = true;
  ActiveList<VirtualCamera>::Add(this);
}

void VirtualCamera::OnDisable() {
  ActiveList<VirtualCamera>::Remove(this);
}

VirtualCamera* VirtualCamera::Live() {
  VirtualCamera* live = nullptr;
  for (VirtualCamera* v : ActiveList<VirtualCamera>::Items())
    if (!live || v->activation_ > live->activation_) live = v;
  return live;
}

CameraState VirtualCamera::State() const {
  return {GetTransform().Position(), GetTransform().Rotation(), fieldOfView};
}

CameraState VirtualCamera::UpdateState(float dt, bool snap) {
  snap = snap || fresh_;
  fresh_ = false;
  Transform& t = GetTransform();
  glm::vec3 position = t.Position();
  if (Transform* target = follow.Get()) {
    glm::vec3 desired = target->Position() + followOffset;
    position = snap ? desired : glm::mix(position, desired, Catch(followDamping, dt));
    t.SetPosition(position);
  }
  // Without a look-at target the view is read back from the transform, with the last roll undone;
  // otherwise the roll written below would add up frame after frame.
  if (!hasLook_ || lookAt.Get() == nullptr) {
    look_ = t.Rotation() * glm::angleAxis(glm::radians(-(dutch + lean_)), kForward);
    hasLook_ = true;
  }
  if (Transform* target = lookAt.Get()) {
    glm::vec3 aim = target->Position() + lookAtOffset - position;
    // A target at the camera's own position gives no direction, so the previous view is kept.
    if (glm::length(aim) > 1e-5f) {
      glm::quat desired = LookRotation(aim);
      look_ = snap ? desired : glm::slerp(look_, desired, Catch(lookAtDamping, dt));
    }
  }
  // Lean with the follow target's sideways speed.
  float leanTarget = 0.0f;
  if (Transform* target = follow.Get(); target && leanPerSpeed != 0.0f && dt > 0.0f) {
    const float x = target->Position().x;
    // The first sample has no earlier x to compare with, so it gives no lean. Moving 0.1 in 0.02 s
    // is 5 units per second, and at leanPerSpeed 0.5 asks for 2.5 degrees before the clamp.
    if (hasLastX_)
      leanTarget = glm::clamp((x - lastTargetX_) / dt * leanPerSpeed, -maxLean, maxLean);
    lastTargetX_ = x;
    hasLastX_ = true;
  }
  lean_ = snap ? leanTarget : glm::mix(lean_, leanTarget, Catch(leanDamping, dt));
  if (lookAt.Get() || dutch != 0.0f || lean_ != 0.0f) {
    t.SetRotation(look_ * glm::angleAxis(glm::radians(dutch + lean_), kForward));
  }
  return State();
}

}  // namespace rw
