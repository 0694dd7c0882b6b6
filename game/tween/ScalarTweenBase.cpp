// ScalarTweenBase: skip-able start state, guard, activation on any change, and completions.
#include "game/tween/ScalarTweenBase.h"

namespace rw::game {

// Moves one float between an in and an out end. Start forces startState unless SetState ran
// earlier; SetState replaces the running tween, and the completion handlers settle the state and
// raise the events. SetValue turns the tweened number into what the target receives.
void ScalarTweenBase::Start() {
  if (ignoreStartState) return;
  ForceSetState(startState);
}

void ScalarTweenBase::SetValue(float v) {
  curValue = v;
  float ignored = 0;
  // This read only tests for a target; curValue is kept either way.
  if (!ReadTarget(&ignored)) return;
  float w = v;
  // relative wins over multiplier: with origin 2, a v of 3 writes 5, or 6 with multiplier alone.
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
  // Set before the equality check, so even a request for the current state stops a later Start
  // from forcing startState.
  ignoreStartState = true;
  if (value == state) return;
  if (activeWhenIn) Owner().SetActive(true);
  state = value;
  tween.Kill();
  TweenPlan plan = PlanToward(*this, value, ExternalOrAuthoredTime(*this, value));
  plan.applyDelay = applyDelay;
  tween = StartToward(value, plan);
}

void ScalarTweenBase::OnInComplete() {
  state = true;
  onInComplete.Invoke();
}

void ScalarTweenBase::OnOutComplete() {
  state = false;
  onOutComplete.Invoke();
  // Comes last because it may destroy the object the listeners were called from.
  DestroyOrDeactivateWhenOut(*this);
}

void ScalarTweenBase::Reflect(Fields& f) {
  ReflectEnds(f, *this);
  f("startState", startState)("activeWhenIn", activeWhenIn)("destroyWhenOut", destroyWhenOut);
  f("disactiveWhenOut", disactiveWhenOut)("relative", relative)("multiplier", multiplier);
  f("ignoreTimeScale", ignoreTimeScale);
  ReflectEventsAndState(f, *this);
}

void ScalarTweenBase::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

}  // namespace rw::game
