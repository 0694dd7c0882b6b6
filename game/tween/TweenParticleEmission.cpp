// TweenParticleEmission: the particle system is found on creation; the start state always runs.
#include "game/tween/TweenParticleEmission.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

// Drives a particle system's rate-over-time multiplier between an out and an in value. Awake looks
// the system up before Start forces startState onto it. A SetState that changes the state replaces
// the running tween, and the completion hooks settle the state, raise the events and may start the
// way back or retire the object.
void TweenParticleEmission::Awake() {
  particles.Reset(GetComponent<ParticleSystem>());
}

void TweenParticleEmission::Start() {
  ForceSetState(startState);
}

void TweenParticleEmission::SetValue(float v) {
  curValue = v;
  if (auto* p = particles.Get()) p->SetRateOverTimeMultiplier(v);
}

void TweenParticleEmission::SetState(bool value) {
  // A repeated command stops here, so a tween already heading for that end is not restarted.
  if (value == state) return;
  state = value;
  tween.Kill();
  if (value && activeWhenIn) Owner().SetActive(true);
  tween = StartToward(value, PlanToward(*this, value, AuthoredTime(*this, value)));
}

void TweenParticleEmission::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

void TweenParticleEmission::OnOutComplete() {
  state = false;
  // Runs before the event, unlike in TweenPosition, TweenScale and TweenSize, so listeners are
  // called after the object has been retired.
  DestroyOrDeactivateWhenOut(*this);
  onOutComplete.Invoke();
}

void TweenParticleEmission::Reflect(Fields& f) {
  ReflectEnds(f, *this);
  f("startState", startState)("activeWhenIn", activeWhenIn);
  f("disactiveWhenOut", disactiveWhenOut)("destroyWhenOut", destroyWhenOut);
  f("ignoreTimeScale", ignoreTimeScale)("triggerOutWhenInComplete", triggerOutWhenInComplete);
  ReflectEventsAndState(f, *this);
}

void TweenParticleEmission::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
  // Sets the multiplier directly; neither state nor a running tween is touched.
  m.Arg<float>("SetValue", [this](float v) { SetValue(v); });
}

RW_REGISTER_COMPONENT(TweenParticleEmission);

}  // namespace rw::game
