// Moving to a target and reporting arrival once.
#include "game/fx/FXMoveTo.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/utils/Bezier.h"

namespace rw::game {

RW_REGISTER_COMPONENT(FXMoveTo);

void FXMoveTo::Reflect(Fields& f) {
  f("moveType", moveType);
  f("linearSpeed", linearSpeed);
  f("lerpSpeed", lerpSpeed);
  f("bezierOffset", bezierOffset);
  f("bezierSpeed", bezierSpeed);
  f("threshold", threshold);
  f("enableScaleCurve", enableScaleCurve);
  f("scaleCurve", scaleCurve);
  f("onReachTarget", onReachTarget);
  f("target", target);
  f("targetPos", targetPos);
}

glm::vec3 FXMoveTo::Destination() const {
  return target ? target->Position() : targetPos;
}

void FXMoveTo::OnEnable() {
  bezier_t = 0.0f;
  reached = false;
  p = Destination();
  startPos = GetTransform().Position();
  startDistance = glm::distance(startPos, p);
}

void FXMoveTo::Update() {
  if (reached) return;
  const float dt = Time::DeltaTime();
  Transform& tr = GetTransform();
  p = Destination();
  glm::vec3 pos = tr.Position();
  switch (moveType) {
    case MoveType::Linear: {
      const glm::vec3 to = p - pos;
      const float len = glm::length(to);
      const float stepLen = linearSpeed * dt;
      pos = (len <= stepLen || len == 0.0f) ? p : pos + to / len * stepLen;
      break;
    }
    case MoveType::Lerp:
      pos = pos + (p - pos) * std::clamp(lerpSpeed * dt, 0.0f, 1.0f);
      break;
    case MoveType::Bezier:
      // Not clamped: a long last step can carry the object past the target along the curve.
      bezier_t += bezierSpeed * dt;
      m = (startPos + p) * 0.5f;
      pos = Bezier::Quad(startPos, m + bezierOffset, p, bezier_t);
      break;
  }
  tr.SetPosition(pos);
  d = glm::distance(pos, p);
  if (enableScaleCurve) {
    // A move that starts on its target counts as complete rather than dividing by zero.
    t = startDistance > 0.0f ? 1.0f - std::clamp(d / startDistance, 0.0f, 1.0f) : 1.0f;
    s = scaleCurve.Evaluate(t);
    tr.SetLocalScale({s, s, s});
  }
  if (d <= threshold) {
    reached = true;
    SetEnabled(false);
    onReachTarget.Invoke();
  }
}

}  // namespace rw::game
