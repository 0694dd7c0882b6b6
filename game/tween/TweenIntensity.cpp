// TweenIntensity: the light is found on first use; the start state always runs.
#include "game/tween/TweenIntensity.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"
#include "game/tween/TweenTargets.h"

namespace rw::game {

void TweenIntensity::Start() {
  state = startState;
  SetValue(startState ? valueIn : valueOut);
}

void TweenIntensity::SetValue(float v) {
  curValue = v;
  Light* l = FindTarget(*this, light);
  if (!l) return;
  l->SetIntensity(multiplier ? v * OriginValue() : v);
}

float TweenIntensity::OriginValue() {
  if (!originValueSetted) {
    originValueSetted = true;
    if (Light* l = FindTarget(*this, light)) originValue = l->Intensity();
  }
  return originValue;
}

void TweenIntensity::SetState(bool value) {
  if (value == state) return;
  state = value;
  if (activeWhenIn) Owner().SetActive(true);
  tween.Kill();
  TweenPlan plan;
  plan.ignoreTimeScale = ignoreTimeScale;
  plan.duration = value ? timeIn : timeOut;
  plan.ease = value ? easeIn : easeOut;
  plan.delay = value ? delayIn : delayOut;
  auto set = [this](float v) { SetValue(v); };
  if (value)
    tween = StartPropertyTween(*this, &curValue, valueIn, plan, set, [this] { OnInComplete(); });
  else
    tween = StartPropertyTween(*this, &curValue, valueOut, plan, set, [this] { OnOutComplete(); });
}

void TweenIntensity::Switch() {
  if (state)
    Out();
  else
    In();
}

void TweenIntensity::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

void TweenIntensity::OnOutComplete() {
  state = false;
  if (destroyWhenOut) DestroyOwner(*this);
  if (disactiveWhenOut) Owner().SetActive(false);
  onOutComplete.Invoke();
}

void TweenIntensity::Reflect(Fields& f) {
  f("valueIn", valueIn)("valueOut", valueOut)("timeIn", timeIn)("timeOut", timeOut);
  f("easeIn", easeIn)("easeOut", easeOut)("delayIn", delayIn)("delayOut", delayOut);
  f("multiplier", multiplier)("startState", startState)("activeWhenIn", activeWhenIn);
  f("destroyWhenOut", destroyWhenOut)("disactiveWhenOut", disactiveWhenOut);
  f("ignoreTimeScale", ignoreTimeScale)("triggerOutWhenInComplete", triggerOutWhenInComplete);
  f("onInComplete", onInComplete)("onOutComplete", onOutComplete)("state", state);
}

void TweenIntensity::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
  m("SetValueIn", [this] { SetValueIn(); });
  m("SetValueOut", [this] { SetValueOut(); });
}

RW_REGISTER_COMPONENT(TweenIntensity);

}  // namespace rw::game
