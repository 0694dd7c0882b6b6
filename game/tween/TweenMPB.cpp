// TweenMPB: the property block is read back before every write so others' overrides survive.
#include "game/tween/TweenMPB.h"

#include "engine/core/Registry.h"

namespace rw::game {

void TweenMPB::Awake() {
  renderer.Reset(GetComponent<Renderer>());
  mpb = PropertySet();
  if (auto* r = renderer.Get()) r->GetPropertyBlock(mpb);
}

void TweenMPB::Start() {
  if (ignoreStartState) return;
  state = startState;
  SetValue(startState ? valueIn : valueOut);
}

void TweenMPB::SetValue(glm::vec4 v) {
  curValue = v;
  Renderer* r = renderer.Get();
  if (!r) return;
  r->GetPropertyBlock(mpb);
  if (valueType == ValueType::Float)
    mpb.SetFloat(valueName, v.x);
  else
    mpb.SetColor(valueName, v);  // colours and vectors share the one four-channel setter
  r->SetPropertyBlock(mpb);
}

void TweenMPB::SetState(bool value) {
  ignoreStartState = true;
  if (value == state) return;
  if (activeWhenIn) Owner().SetActive(true);
  state = value;
  tween.Kill();
  TweenPlan plan;
  plan.ignoreTimeScale = ignoreTimeScale;
  plan.duration = value ? DurationOf(timeIn, externalTimeIn) : DurationOf(timeOut, externalTimeOut);
  plan.ease = value ? easeIn : easeOut;
  plan.delay = value ? delayIn : delayOut;
  auto set = [this](glm::vec4 v) { SetValue(v); };
  if (value)
    tween = StartPropertyTween(*this, &curValue, valueIn, plan, set, [this] { OnInComplete(); });
  else
    tween = StartPropertyTween(*this, &curValue, valueOut, plan, set, [this] { OnOutComplete(); });
}

void TweenMPB::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

// Unlike the fades, the event comes first: its listeners still see the object as it was.
void TweenMPB::OnOutComplete() {
  state = false;
  onOutComplete.Invoke();
  if (destroyWhenOut) DestroyOwner(*this);
  if (disactiveWhenOut) Owner().SetActive(false);
}

void TweenMPB::Reflect(Fields& f) {
  f("valueType", valueType)("valueName", valueName)("valueIn", valueIn)("valueOut", valueOut);
  f("timeIn", timeIn)("timeOut", timeOut)("easeIn", easeIn)("easeOut", easeOut);
  f("delayIn", delayIn)("delayOut", delayOut)("startState", startState);
  f("activeWhenIn", activeWhenIn)("destroyWhenOut", destroyWhenOut);
  f("disactiveWhenOut", disactiveWhenOut)("ignoreTimeScale", ignoreTimeScale);
  f("triggerOutWhenInComplete", triggerOutWhenInComplete);
  f("onInComplete", onInComplete)("onOutComplete", onOutComplete)("state", state);
}

void TweenMPB::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenMPB);

}  // namespace rw::game
