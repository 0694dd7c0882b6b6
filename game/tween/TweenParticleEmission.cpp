// TweenParticleEmission: the particle system is found on creation; the start state always runs.
#include "game/tween/TweenParticleEmission.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

void TweenParticleEmission::Awake() {
  particles.Reset(GetComponent<ParticleSystem>());
}

void TweenParticleEmission::Start() {
  state = startState;
  SetValue(startState ? valueIn : valueOut);
}

void TweenParticleEmission::SetValue(float v) {
  curValue = v;
  if (auto* p = particles.Get()) p->SetRateOverTimeMultiplier(v);
}

void TweenParticleEmission::SetState(bool value) {
  if (value == state) return;
  state = value;
  tween.Kill();
  TweenPlan plan;
  plan.ignoreTimeScale = ignoreTimeScale;
  auto set = [this](float v) { SetValue(v); };
  if (value) {
    if (activeWhenIn) Owner().SetActive(true);
    plan.duration = timeIn;
    plan.ease = easeIn;
    plan.delay = delayIn;
    tween = StartPropertyTween(*this, &curValue, valueIn, plan, set, [this] { OnInComplete(); });
  } else {
    plan.duration = timeOut;
    plan.ease = easeOut;
    plan.delay = delayOut;
    tween = StartPropertyTween(*this, &curValue, valueOut, plan, set, [this] { OnOutComplete(); });
  }
}

void TweenParticleEmission::Switch() {
  if (state)
    Out();
  else
    In();
}

void TweenParticleEmission::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

void TweenParticleEmission::OnOutComplete() {
  state = false;
  if (destroyWhenOut) DestroyOwner(*this);
  if (disactiveWhenOut) Owner().SetActive(false);
  onOutComplete.Invoke();
}

void TweenParticleEmission::Reflect(Fields& f) {
  f("valueIn", valueIn)("valueOut", valueOut)("timeIn", timeIn)("timeOut", timeOut);
  f("easeIn", easeIn)("easeOut", easeOut)("delayIn", delayIn)("delayOut", delayOut);
  f("startState", startState)("activeWhenIn", activeWhenIn);
  f("disactiveWhenOut", disactiveWhenOut)("destroyWhenOut", destroyWhenOut);
  f("ignoreTimeScale", ignoreTimeScale)("triggerOutWhenInComplete", triggerOutWhenInComplete);
  f("onInComplete", onInComplete)("onOutComplete", onOutComplete)("state", state);
}

void TweenParticleEmission::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenParticleEmission);

}  // namespace rw::game
