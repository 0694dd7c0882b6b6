// The drivers behind the transform tweens.
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Math.h"

namespace rw {
namespace {

glm::vec3 Snap(glm::vec3 v, bool snapping) {
  return snapping ? glm::round(v) : v;
}
float Snap(float v, bool snapping) {
  return snapping ? std::round(v) : v;
}

enum class Space3 { World, Local };

struct MoveDriver {
  Transform* t;
  glm::vec3 from{}, to{};
  Space3 space;
  bool snapping;
  void Begin() { from = space == Space3::World ? t->Position() : t->LocalPosition(); }
  void Apply(float e, float) {
    const glm::vec3 p = Snap(from + (to - from) * e, snapping);
    if (space == Space3::World)
      t->SetPosition(p);
    else
      t->SetLocalPosition(p);
  }
};

// One axis only: the other two are read afresh every step, so other code may move them.
struct AxisDriver {
  Transform* t;
  float from = 0, to = 0;
  int axis;
  Space3 space;
  bool snapping;
  glm::vec3 Read() const { return space == Space3::World ? t->Position() : t->LocalPosition(); }
  void Begin() { from = Read()[axis]; }
  void Apply(float e, float) {
    glm::vec3 p = Read();
    p[axis] = Snap(from + (to - from) * e, snapping);
    if (space == Space3::World)
      t->SetPosition(p);
    else
      t->SetLocalPosition(p);
  }
};

struct ScaleDriver {
  Transform* t;
  glm::vec3 from{}, to{};
  void Begin() { from = t->LocalScale(); }
  void Apply(float e, float) { t->SetLocalScale(from + (to - from) * e); }
};

struct RotateDriver {
  Transform* t;
  glm::quat from{1, 0, 0, 0}, to{1, 0, 0, 0};
  void Begin() { from = t->Rotation(); }
  // glm::slerp takes the shorter arc; eases that overshoot extrapolate along the same arc.
  void Apply(float e, float) { t->SetRotation(glm::slerp(from, to, e)); }
};

struct RotateLocalDriver {
  Transform* t;
  glm::quat from{1, 0, 0, 0};
  glm::vec3 by{};
  void Begin() { from = t->LocalRotation(); }
  void Apply(float e, float) { t->SetLocalRotation(from * QuatFromEuler(by * e)); }
};

struct LookDriver {
  Transform* t;
  glm::vec3 point{};
  void Begin() {}
  void Apply(float, float) { t->LookAt(point); }
};

struct JumpDriver {
  Transform* t;
  glm::vec3 from{}, to{};
  float height;
  int jumps;
  bool snapping;
  void Begin() { from = t->Position(); }
  void Apply(float e, float raw) {
    glm::vec3 p = from + (to - from) * e;
    // Each hop is a parabola over its share of the time; the last one lands exactly on `to`.
    const float x = raw * static_cast<float>(jumps);
    const float f = raw >= 1.0f ? 1.0f : x - std::floor(x);
    p.y += 4.0f * height * f * (1.0f - f);
    t->SetPosition(Snap(p, snapping));
  }
};

// An offset added on top of whatever else moves a value. While nothing else writes the value,
// it is base + offset exactly (a punch ends on its start value to the bit); when something else
// has moved it since the last step, that move is kept and the offset rides on it.
template <class V>
struct Additive {
  V base{}, last{}, written{};
  void Begin(V current, V zero) {
    base = written = current;
    last = zero;
  }
  V Next(V current, V offset) {
    if (current != written) base = current - last;
    last = offset;
    written = base + offset;
    return written;
  }
};

struct AdditiveRotation {
  glm::quat base{1, 0, 0, 0}, last{1, 0, 0, 0}, written{1, 0, 0, 0};
  void Begin(glm::quat current) {
    base = written = current;
    last = glm::quat(1, 0, 0, 0);
  }
  glm::quat Next(glm::quat current, glm::quat offset) {
    if (current != written) base = glm::normalize(current * glm::conjugate(last));
    last = offset;
    written = base * offset;
    return written;
  }
};

// A punch swings an offset out and back to zero on top of the value, so a tween beside it on
// the same value (a gate resizing the toy while it hops) keeps its effect.
struct PunchDriver {
  Transform* t;
  glm::vec3 punch{};
  Additive<glm::vec3> value{};
  int vibrato;
  float elasticity;
  bool scale;  // else the local position
  bool snapping;
  void Begin() { value.Begin(scale ? t->LocalScale() : t->LocalPosition(), glm::vec3(0.0f)); }
  void Apply(float e, float) {
    const glm::vec3 offset = punch * PunchWave(std::clamp(e, 0.0f, 1.0f), vibrato, elasticity);
    if (scale)
      t->SetLocalScale(value.Next(t->LocalScale(), offset));
    else
      t->SetLocalPosition(value.Next(t->LocalPosition(), Snap(offset, snapping)));
  }
};

struct PunchRotationDriver {
  Transform* t;
  glm::vec3 punch{};
  AdditiveRotation value{};
  int vibrato;
  float elasticity;
  void Begin() { value.Begin(t->LocalRotation()); }
  void Apply(float e, float) {
    const glm::vec3 offset = punch * PunchWave(std::clamp(e, 0.0f, 1.0f), vibrato, elasticity);
    t->SetLocalRotation(value.Next(t->LocalRotation(), QuatFromEuler(offset)));
  }
};

// Adds `by` to the local scale over the tween, on top of the value like a punch.
struct ScaleByDriver {
  Transform* t;
  glm::vec3 by{};
  Additive<glm::vec3> value{};
  void Begin() { value.Begin(t->LocalScale(), glm::vec3(0.0f)); }
  void Apply(float e, float) { t->SetLocalScale(value.Next(t->LocalScale(), by * e)); }
};

template <class Driver>
Tween Start(TweenManager& m, Transform& t, Driver d, float duration) {
  return m.Custom(std::move(d), duration).SetTarget(t);
}

}  // namespace

float PunchWave(float progress, int vibrato, float elasticity) {
  if (progress <= 0.0f || progress >= 1.0f) return 0.0f;
  const float swings = static_cast<float>(std::max(vibrato, 1));
  float w = std::sin(std::numbers::pi_v<float> * swings * progress);
  // Odd half-waves swing back past the start, scaled by the elasticity.
  if (static_cast<int>(progress * swings) % 2 == 1) w *= std::clamp(elasticity, 0.0f, 1.0f);
  return w * (1.0f - progress);
}

Tween MoveTo(Transform& t, glm::vec3 end, float duration, bool snapping, TweenManager& m) {
  return Start(m, t, MoveDriver{&t, {}, end, Space3::World, snapping}, duration);
}
Tween LocalMoveTo(Transform& t, glm::vec3 end, float duration, bool snapping, TweenManager& m) {
  return Start(m, t, MoveDriver{&t, {}, end, Space3::Local, snapping}, duration);
}
Tween LocalMoveXTo(Transform& t, float x, float duration, bool snapping, TweenManager& m) {
  return Start(m, t, AxisDriver{&t, 0, x, 0, Space3::Local, snapping}, duration);
}
Tween LocalMoveYTo(Transform& t, float y, float duration, bool snapping, TweenManager& m) {
  return Start(m, t, AxisDriver{&t, 0, y, 1, Space3::Local, snapping}, duration);
}
Tween MoveYTo(Transform& t, float y, float duration, bool snapping, TweenManager& m) {
  return Start(m, t, AxisDriver{&t, 0, y, 1, Space3::World, snapping}, duration);
}

Tween ScaleTo(Transform& t, glm::vec3 end, float duration, TweenManager& m) {
  return Start(m, t, ScaleDriver{&t, {}, end}, duration);
}
Tween ScaleTo(Transform& t, float end, float duration, TweenManager& m) {
  return ScaleTo(t, glm::vec3(end), duration, m);
}
Tween ScaleBy(Transform& t, glm::vec3 by, float duration, TweenManager& m) {
  return Start(m, t, ScaleByDriver{&t, by, {}}, duration);
}

Tween RotateTo(Transform& t, glm::vec3 eulerDegrees, float duration, TweenManager& m) {
  return RotateTo(t, QuatFromEuler(eulerDegrees), duration, m);
}
Tween RotateTo(Transform& t, glm::quat end, float duration, TweenManager& m) {
  return Start(m, t, RotateDriver{&t, {1, 0, 0, 0}, glm::normalize(end)}, duration);
}
Tween RotateByLocal(Transform& t, glm::vec3 eulerDegrees, float duration, TweenManager& m) {
  return Start(m, t, RotateLocalDriver{&t, {1, 0, 0, 0}, eulerDegrees}, duration);
}
Tween LookAtPoint(Transform& t, glm::vec3 worldPoint, TweenManager& m) {
  return Start(m, t, LookDriver{&t, worldPoint}, 0.0f);
}

Tween JumpTo(Transform& t, glm::vec3 end, float height, int jumps, float duration, bool snapping,
             TweenManager& m) {
  return Start(m, t, JumpDriver{&t, {}, end, height, std::max(jumps, 1), snapping}, duration);
}

Tween PunchPosition(Transform& t, glm::vec3 punch, float duration, int vibrato, float elasticity,
                    bool snapping, TweenManager& m) {
  return Start(m, t, PunchDriver{&t, punch, {}, vibrato, elasticity, false, snapping}, duration);
}
Tween PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato, float elasticity,
                 TweenManager& m) {
  return Start(m, t, PunchDriver{&t, punch, {}, vibrato, elasticity, true, false}, duration);
}
Tween PunchRotation(Transform& t, glm::vec3 punchDegrees, float duration, int vibrato,
                    float elasticity, TweenManager& m) {
  return Start(m, t, PunchRotationDriver{&t, punchDegrees, {}, vibrato, elasticity}, duration);
}

}  // namespace rw
