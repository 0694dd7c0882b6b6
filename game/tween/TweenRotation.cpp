// TweenRotation: Euler angles tweened independently (never the shortest arc), no activation.
#include "game/tween/TweenRotation.h"

#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace rw::game {

// Turns an object by tweening three Euler angles as plain numbers and building a quaternion from
// them on each write. Going from 350 to 10 degrees therefore sweeps back through 180, not forward
// across 360. SetState ignores an unchanged value, otherwise it kills the old tween and starts one
// whose time may come from an external delegate.
void TweenRotation::Start() {
  ForceSetState(startState);
}

Transform& TweenRotation::Trans() {
  if (!trans) trans.Reset(&GetTransform());
  return *trans.Get();
}

void TweenRotation::SetValue(glm::vec3 v) {
  curValue = v;
  Transform& t = Trans();
  glm::vec3 e = t.LocalEulerAngles();
  WriteAxes<3>(e, v, {x, y, z}, relative, [this] { return OriginRot(); });
  t.SetLocalRotation(QuatFromEuler(e));
}

glm::vec3 TweenRotation::OriginRot() {
  // Taken once, before the first relative write lands, so later writes share one fixed base.
  if (!originRotSetted) {
    originRot = Trans().LocalEulerAngles();
    originRotSetted = true;
  }
  return originRot;
}

void TweenRotation::SetState(bool value) {
  if (value == state) return;
  state = value;
  tween.Kill();
  tween = StartToward(value, PlanToward(*this, value, ExternalOrAuthoredTime(*this, value)));
}

void TweenRotation::Reflect(Fields& f) {
  ReflectEnds(f, *this);
  f("startState", startState)("x", x)("y", y)("z", z)("relative", relative);
  f("ignoreTimeScale", ignoreTimeScale);
  ReflectEventsAndState(f, *this);
}

void TweenRotation::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenRotation);

}  // namespace rw::game
