// A virtual camera: a placement the main camera can take, following and looking at targets.
// The live one is the most recently activated among those active.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace rw {

struct CameraState {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;
};

class VirtualCamera : public Component {
 public:
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  // Added to the follow target's world position.
  glm::vec3 followOffset{0.0f, 3.0f, -8.0f};
  // Added to the look-at target's world position.
  glm::vec3 lookAtOffset{0.0f};
  // Roughly the seconds it takes to catch up with a moving target; 0 sticks to it.
  float followDamping = 0.5f;
  float lookAtDamping = 0.3f;
  float fieldOfView = 60.0f;
  // A fixed roll about the view direction, in degrees.
  float dutch = 0.0f;
  // Extra roll while the follow target moves sideways: degrees per unit per second, capped at
  // maxLean and eased in over about leanDamping seconds. It makes steering feel physical.
  float leanPerSpeed = 0.0f;
  float maxLean = 0.0f;
  float leanDamping = 0.2f;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  Transform* Follow() const { return follow.Get(); }
  void SetFollow(Transform* t) { follow.Reset(t); }
  Transform* LookAt() const { return lookAt.Get(); }
  void SetLookAt(Transform* t) { lookAt.Reset(t); }

  // Moves toward the targets by dt seconds (snapping when asked) and returns where it is.
  // Its own transform follows, so a camera without targets is placed by its transform.
  CameraState UpdateState(float dt, bool snap);
  CameraState State() const;
  uint64_t ActivationStamp() const { return activation_; }

  // The live camera: the most recently activated active one, or null.
  static VirtualCamera* Live();

 private:
  uint64_t activation_ = 0;
  // The view without its roll, so roll never feeds back into the look-at smoothing.
  glm::quat look_{1.0f, 0.0f, 0.0f, 0.0f};
  bool hasLook_ = false;
  // Set when the camera comes on: it has no earlier state worth easing from, so its first
  // update takes its targets' framing at once.
  bool fresh_ = true;
  float lean_ = 0.0f;
  float lastTargetX_ = 0.0f;
  bool hasLastX_ = false;
  static inline uint64_t nextActivation_ = 1;
};

}  // namespace rw
