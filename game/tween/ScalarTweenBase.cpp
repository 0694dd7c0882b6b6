// ScalarTweenBase: skip-able start state, guard, activation on any change, and completions.
#include "game/tween/ScalarTweenBase.h"

namespace rw::game {

void ScalarTweenBase::Start() {
  if (ignoreStartState) return;
  state = startState;
  SetValue(startState ? valueIn : valueOut);
}

void ScalarTweenBase::SetValue(float v) {
  curValue = v;
  float ignored = 0;
  if (!ReadTarget(&ignored)) return;
  float w = v;
  if (relative)
    w = OriginValue() + v;
  else if (multiplier)
    w = OriginValue() * v;
  WriteTarget(w);
}

// Captured at the first read; a read without a target fixes the origin at 0 for good.
float ScalarTweenBase::OriginValue() {
  if (!originValueSetted) {
    originValueSetted = true;
    float v = 0;
    if (ReadTarget(&v)) originValue = v;
  }
  return originValue;
}

void ScalarTweenBase::SetState(bool value) {
  ignoreStartState = true;
  if (value == state) return;
  if (activeWhenIn) Owner().SetActive(true);
  state = value;
  tween.Kill();
  TweenPlan plan;
  plan.ignoreTimeScale = ignoreTimeScale;
  plan.applyDelay = applyDelay;
  plan.duration = value ? DurationOf(timeIn, externalTimeIn) : DurationOf(timeOut, externalTimeOut);
  plan.ease = value ? easeIn : easeOut;
  plan.delay = value ? delayIn : delayOut;
  auto set = [this](float v) { SetValue(v); };
  if (value)
    tween = StartPropertyTween(*this, &curValue, valueIn, plan, set, [this] { OnInComplete(); });
  else
    tween = StartPropertyTween(*this, &curValue, valueOut, plan, set, [this] { OnOutComplete(); });
}

void ScalarTweenBase::OnInComplete() {
  state = true;
  onInComplete.Invoke();
}

void ScalarTweenBase::OnOutComplete() {
  state = false;
  onOutComplete.Invoke();
  if (destroyWhenOut) DestroyOwner(*this);
  if (disactiveWhenOut) Owner().SetActive(false);
}

void ScalarTweenBase::Reflect(Fields& f) {
  f("valueIn", valueIn)("valueOut", valueOut)("timeIn", timeIn)("timeOut", timeOut);
  f("easeIn", easeIn)("easeOut", easeOut)("delayIn", delayIn)("delayOut", delayOut);
  f("startState", startState)("activeWhenIn", activeWhenIn)("destroyWhenOut", destroyWhenOut);
  f("disactiveWhenOut", disactiveWhenOut)("relative", relative)("multiplier", multiplier);
  f("ignoreTimeScale", ignoreTimeScale);
  f("onInComplete", onInComplete)("onOutComplete", onOutComplete)("state", state);
}

void ScalarTweenBase::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

}  // namespace rw::game
