// TweenIntensity: the light is found on first use; the start state always runs.
#include "game/tween/TweenIntensity.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"
#include "game/tween/TweenTargets.h"

namespace rw::game {

// Drives a light's intensity between two ends, optionally as factors of the intensity the light
// had before the first multiplied write. Starting snaps to the startState end, replacing the
// authored state without a tween or event. A SetState call ignores a repeated value and otherwise
// tweens from curValue to the new end.
void TweenIntensity::Start() {
  ForceSetState(startState);
}

void TweenIntensity::SetValue(float v) {
  curValue = v;
  Light* l = FindTarget(*this, light);
  if (!l) return;
  l->SetIntensity(multiplier ? v * OriginValue() : v);
}

// Captured once, before SetValue's first multiplied write; reading it again would compound the
// factor. With an original intensity of 4 and a factor of 0.5, every write gives 2, not 2 and then
// 1.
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
  tween = StartToward(value, PlanToward(*this, value, AuthoredTime(*this, value)));
}

void TweenIntensity::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

void TweenIntensity::OnOutComplete() {
  state = false;
  DestroyOrDeactivateWhenOut(*this);
  onOutComplete.Invoke();
}

void TweenIntensity::Reflect(Fields& f) {
  ReflectEnds(f, *this);
  f("multiplier", multiplier)("startState", startState)("activeWhenIn", activeWhenIn);
  f("destroyWhenOut", destroyWhenOut)("disactiveWhenOut", disactiveWhenOut);
  f("ignoreTimeScale", ignoreTimeScale)("triggerOutWhenInComplete", triggerOutWhenInComplete);
  ReflectEventsAndState(f, *this);
}

void TweenIntensity::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
  m("SetValueIn", [this] { SetValueIn(); });
  m("SetValueOut", [this] { SetValueOut(); });
  m.Arg<float>("SetValue", [this](float v) { SetValue(v); });
}

RW_REGISTER_COMPONENT(TweenIntensity);

}  // namespace rw::game
