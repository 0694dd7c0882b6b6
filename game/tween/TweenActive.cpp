// TweenActive: a hidden number's tween serves as the timer of a delayed (de)activation.
#include "game/tween/TweenActive.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

// Delays activation and deactivation by running a number nobody sees from curValue to 1 or 0 and
// switching the object when that tween completes. Commands record state at once, so it tells the
// last commanded direction while the object's activity follows later. Starting takes state from
// the object's own active flag.
void TweenActive::Start() {
  state = Owner().ActiveSelf();
}

void TweenActive::SetState(bool value) {
  if (value == state) return;
  state = value;
  // The replaced timer must die first, or its completion would still switch the object the old
  // way.
  tween.Kill();
  TweenPlan plan;
  plan.duration = value ? timeIn : timeOut;
  plan.ignoreTimeScale = ignoreTimeScale;
  plan.applyEase = false;
  plan.applyDelay = false;
  auto set = [this](float v) { SetValue(v); };
  if (value)
    tween = StartPropertyTween(*this, &curValue, 1.0f, plan, set, [this] { OnInComplete(); });
  else
    tween = StartPropertyTween(*this, &curValue, 0.0f, plan, set, [this] { OnOutComplete(); });
}

void TweenActive::In() {
  if (!state) SetState(true);
}

void TweenActive::Out() {
  if (state) SetState(false);
}

void TweenActive::ForceSetState(bool s) {
  state = s;
  Owner().SetActive(s);
}

void TweenActive::ForceIn() {
  ForceSetState(false);
  In();
}

void TweenActive::ForceOut() {
  ForceSetState(true);
  Out();
}

void TweenActive::OnInComplete() {
  // The event runs before activation here, whereas the out handler deactivates first.
  state = true;
  onInComplete.Invoke();
  Owner().SetActive(true);
}

void TweenActive::OnOutComplete() {
  state = false;
  Owner().SetActive(false);
  onOutComplete.Invoke();
}

void TweenActive::Reflect(Fields& f) {
  f("timeIn", timeIn)("timeOut", timeOut)("ignoreTimeScale", ignoreTimeScale);
  ReflectEventsAndState(f, *this);
}

void TweenActive::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
  m.Arg<float>("SetValue", [this](float v) { SetValue(v); });
}

RW_REGISTER_COMPONENT(TweenActive);

}  // namespace rw::game
