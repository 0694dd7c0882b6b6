// Moves its object to a target (a transform it chases, or a fixed point) in a straight line, by
// easing in, or along a curved path; optionally scales it with the progress; reports arrival.
#pragma once

#include <glm/vec3.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace rw::game {

class FXMoveTo : public Component {
 public:
  enum class MoveType { Linear = 0, Lerp = 1, Bezier = 2 };

  MoveType moveType = MoveType::Linear;
  float linearSpeed = 1.0f;
  float lerpSpeed = 1.0f;
  glm::vec3 bezierOffset{0.0f, 1.0f, 0.0f};
  float bezierSpeed = 1.0f;
  float threshold = 0.1f;
  bool enableScaleCurve = false;
  AnimationCurve scaleCurve;
  SceneEvent onReachTarget;
  Ref<Transform> target;
  glm::vec3 targetPos{0.0f};

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void Update() override;

  bool Reached() const { return reached; }
  float Progress() const { return t; }

 private:
  glm::vec3 Destination() const;

  bool reached = false;
  float startDistance = 0.0f;
  glm::vec3 startPos{0.0f};
  glm::vec3 p{0.0f};
  glm::vec3 m{0.0f};
  float d = 0.0f;
  float t = 0.0f;
  float s = 1.0f;
  float bezier_t = 0.0f;
};

}  // namespace rw::game

RW_ENUM_NAMES(rw::game::FXMoveTo::MoveType, "Linear", "Lerp", "Bezier");
