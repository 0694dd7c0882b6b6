// TweenRotation: Euler angles tweened independently (never the shortest arc), no activation.
#include "game/tween/TweenRotation.h"

#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace rw::game {

void TweenRotation::Start() {
  state = startState;
  SetValue(startState ? valueIn : valueOut);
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
  TweenPlan plan;
  plan.ignoreTimeScale = ignoreTimeScale;
  plan.duration = value ? DurationOf(timeIn, externalTimeIn) : DurationOf(timeOut, externalTimeOut);
  plan.ease = value ? easeIn : easeOut;
  plan.delay = value ? delayIn : delayOut;
  auto set = [this](glm::vec3 v) { SetValue(v); };
  if (value)
    tween = StartPropertyTween(*this, &curValue, valueIn, plan, set, [this] { OnInComplete(); });
  else
    tween = StartPropertyTween(*this, &curValue, valueOut, plan, set, [this] { OnOutComplete(); });
}

void TweenRotation::Reflect(Fields& f) {
  f("valueIn", valueIn)("valueOut", valueOut)("timeIn", timeIn)("timeOut", timeOut);
  ReflectEase(f, "easeIn", easeIn);
  ReflectEase(f, "easeOut", easeOut);
  f("delayIn", delayIn)("delayOut", delayOut);
  f("startState", startState)("x", x)("y", y)("z", z)("relative", relative);
  f("ignoreTimeScale", ignoreTimeScale);
  f("onInComplete", onInComplete)("onOutComplete", onOutComplete)("state", state);
}

void TweenRotation::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenRotation);

}  // namespace rw::game
