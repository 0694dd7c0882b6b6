// Driving the main camera from the live virtual camera.
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/ImpulseSource.h"
#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"
#include "engine/render/Camera.h"

namespace rw {

RW_REGISTER_COMPONENT(CameraBrain);

void BrainState::Step(Camera& camera, float dt, double now) {
  // Every active virtual camera keeps tracking, so a switch lands where the target is now.
  VirtualCamera* live = VirtualCamera::Live();
  for (VirtualCamera* v : ActiveList<VirtualCamera>::Items())
    if (v != live) v->UpdateState(dt, false);
  if (!live) {
    current.Reset();
    blending = false;
    hasOutput = false;
  } else {
    bool switched = current.Get() != live;
    CameraState target = live->UpdateState(dt, switched && !hasOutput);
    if (switched) {
      if (hasOutput && blendTime > 0.0f) {
        from = output;
        blendElapsed = 0.0f;
        blending = true;
      } else {
        blending = false;
      }
      current.Reset(live);
    }
    if (blending) {
      blendElapsed += dt;
      float t = std::clamp(blendElapsed / blendTime, 0.0f, 1.0f);
      float s = t * t * (3.0f - 2.0f * t);
      output.position = glm::mix(from.position, target.position, s);
      output.rotation = glm::slerp(from.rotation, target.rotation, s);
      output.fieldOfView = from.fieldOfView + (target.fieldOfView - from.fieldOfView) * s;
      if (t >= 1.0f) blending = false;
    } else {
      output = target;
    }
    hasOutput = true;
  }
  Transform& t = camera.GetTransform();
  glm::vec3 shake = ImpulseSource::Offset(now);
  if (hasOutput) {
    t.SetPosition(output.position + shake);
    t.SetRotation(output.rotation);
    camera.fieldOfView = output.fieldOfView;
    lastShake = glm::vec3(0.0f);
  } else {
    // No virtual camera: shake around wherever the camera stands, taking last frame's offset
    // back first so the camera does not drift.
    t.SetPosition(t.Position() - lastShake + shake);
    lastShake = shake;
  }
}

void CameraBrain::Reflect(Fields& f) {
  f("blendTime", blendTime);
  f("ignoreTimeScale", ignoreTimeScale);
}

void CameraBrain::OnEnable() {
  ActiveList<CameraBrain>::Add(this);
}
void CameraBrain::OnDisable() {
  ActiveList<CameraBrain>::Remove(this);
}

void CameraBrain::Step(float scaledDelta, float unscaledDelta, double now) {
  Camera* camera = GetComponent<Camera>();
  if (!camera) return;
  state_.blendTime = blendTime;
  state_.Step(*camera, ignoreTimeScale ? unscaledDelta : scaledDelta, now);
}

}  // namespace rw
