// The drivers of the toys' own transform tweens.
#include "game/gameplay/ToyTweens.h"

#include <algorithm>
#include <cmath>

namespace rw::game {
namespace {

// Each driver takes its starting pose from the transform in Begin, and Apply then sets the pose
// for a given progress. The factories below fill in the end pose, hand the driver to the tween
// manager and name the transform as target. The drivers keep a plain pointer to it.
struct LocalRotateDriver {
  Transform* t;
  glm::quat from{1, 0, 0, 0}, to{1, 0, 0, 0};
  void Begin() { from = t->LocalRotation(); }
  void Apply(float e, float) { t->SetLocalRotation(glm::slerp(from, to, e)); }
};

struct LocalJumpDriver {
  Transform* t;
  glm::vec3 from{}, to{};
  float height;
  int jumps;
  void Begin() { from = t->LocalPosition(); }
  void Apply(float e, float raw) {
    glm::vec3 p = from + (to - from) * e;
    const float x = raw * static_cast<float>(jumps);
    const float f = raw >= 1.0f ? 1.0f : x - std::floor(x);
    // A parabola, 0 at both ends of a hop: with 2 jumps, raw 0.25 gives f = 0.5 and the full
    // height.
    p.y += 4.0f * height * f * (1.0f - f);
    t->SetLocalPosition(p);
  }
};

}  // namespace

Tween LocalRotateTo(Transform& t, glm::quat end, float duration, TweenManager& m) {
  return m.Custom(LocalRotateDriver{&t, {1, 0, 0, 0}, glm::normalize(end)}, duration).SetTarget(t);
}

Tween LocalJumpTo(Transform& t, glm::vec3 end, float height, int jumps, float duration,
                  TweenManager& m) {
  // At least one hop, since 0 would flatten the arc into a slide.
  return m.Custom(LocalJumpDriver{&t, {}, end, height, std::max(jumps, 1)}, duration).SetTarget(t);
}

}  // namespace rw::game
