// TweenOutlineWidth: eased only, on the tween library's default time; the outline is found on
// first use.
#include "game/tween/TweenOutlineWidth.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenTargets.h"

namespace rw::game {

void TweenOutlineWidth::Start() {
  if (ignoreStartState) return;
  state = startState;
  SetValue(startState ? valueIn : valueOut);
}

void TweenOutlineWidth::SetValue(float v) {
  curValue = v;
  if (Outline* o = FindTarget(*this, outline)) o->SetOutlineWidth(v);
}

void TweenOutlineWidth::SetState(bool value) {
  ignoreStartState = true;
  if (value == state) return;
  if (enableWhenIn) {
    if (Outline* o = FindTarget(*this, outline)) o->SetEnabled(true);
  }
  state = value;
  tween.Kill();
  TweenPlan plan;
  plan.applyDelay = false;
  plan.applyTimeBasis = false;
  plan.duration = value ? DurationOf(timeIn, externalTimeIn) : DurationOf(timeOut, externalTimeOut);
  plan.ease = value ? easeIn : easeOut;
  auto set = [this](float v) { SetValue(v); };
  if (value)
    tween = StartPropertyTween(*this, &curValue, valueIn, plan, set, [this] { OnInComplete(); });
  else
    tween = StartPropertyTween(*this, &curValue, valueOut, plan, set, [this] { OnOutComplete(); });
}

// The out tween is already under way when the in event's listeners run.
void TweenOutlineWidth::OnInComplete() {
  state = true;
  if (triggerOutWhenInComplete) Out();
  onInComplete.Invoke();
}

void TweenOutlineWidth::OnOutComplete() {
  state = false;
  onOutComplete.Invoke();
  if (disableWhenOut) {
    if (Outline* o = FindTarget(*this, outline)) o->SetEnabled(false);
  }
  if (disactiveWhenOut) Owner().SetActive(false);
}

void TweenOutlineWidth::Reflect(Fields& f) {
  f("valueIn", valueIn)("valueOut", valueOut)("timeIn", timeIn)("timeOut", timeOut);
  f("easeIn", easeIn)("easeOut", easeOut)("delayIn", delayIn)("delayOut", delayOut);
  f("startState", startState)("enableWhenIn", enableWhenIn)("disableWhenOut", disableWhenOut);
  f("disactiveWhenOut", disactiveWhenOut)("triggerOutWhenInComplete", triggerOutWhenInComplete);
  f("onInComplete", onInComplete)("onOutComplete", onOutComplete)("state", state);
}

void TweenOutlineWidth::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenOutlineWidth);

}  // namespace rw::game
