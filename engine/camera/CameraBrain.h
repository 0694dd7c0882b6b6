// Sits on the main camera and places it where the live virtual camera is, blending over
// blendTime when the live camera changes, plus the shake of running impulses.
#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"

namespace rw {

class Camera;

// The brain's working state, kept apart so the camera system can drive a main camera that
// has no brain component of its own.
struct BrainState {
  float blendTime = 0.5f;
  Ref<VirtualCamera> current;
  CameraState from;
  CameraState output;
  float blendElapsed = 0.0f;
  bool blending = false;
  bool hasOutput = false;
  glm::vec3 lastShake{0.0f};

  // Moves the camera's transform and field of view for this frame.
  void Step(Camera& camera, float dt, double now);
};

class CameraBrain : public Component {
 public:
  float blendTime = 0.5f;
  bool ignoreTimeScale = false;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // Called by the camera system in the frame's camera stage.
  void Step(float scaledDelta, float unscaledDelta, double now);
  bool IsBlending() const { return state_.blending; }
  VirtualCamera* ActiveCamera() const { return state_.current.Get(); }

 private:
  BrainState state_;
};

}  // namespace rw
