// TweenOutlineWidth: eased only, on the tween library's default time; the outline is found on
// first use.
#include "game/tween/TweenOutlineWidth.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenTargets.h"

namespace rw::game {

void TweenOutlineWidth::Start() {
  if (ignoreStartState) return;
  ForceSetState(startState);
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
  TweenPlan plan;  // ease only: no delay, the library's default time basis
  plan.applyDelay = false;
  plan.applyTimeBasis = false;
  plan.duration = ExternalOrAuthoredTime(*this, value);
  plan.ease = value ? easeIn : easeOut;
  tween = StartToward(value, plan);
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
  ReflectEnds(f, *this);
  f("startState", startState)("enableWhenIn", enableWhenIn)("disableWhenOut", disableWhenOut);
  f("disactiveWhenOut", disactiveWhenOut)("triggerOutWhenInComplete", triggerOutWhenInComplete);
  ReflectEventsAndState(f, *this);
}

void TweenOutlineWidth::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenOutlineWidth);

}  // namespace rw::game
