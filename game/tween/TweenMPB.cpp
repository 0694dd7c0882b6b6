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
  ForceSetState(startState);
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
  tween = StartToward(value, PlanToward(*this, value, ExternalOrAuthoredTime(*this, value)));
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
  DestroyOrDeactivateWhenOut(*this);
}

void TweenMPB::Reflect(Fields& f) {
  f("valueType", valueType)("valueName", valueName);
  ReflectEnds(f, *this);
  f("startState", startState);
  f("activeWhenIn", activeWhenIn)("destroyWhenOut", destroyWhenOut);
  f("disactiveWhenOut", disactiveWhenOut)("ignoreTimeScale", ignoreTimeScale);
  f("triggerOutWhenInComplete", triggerOutWhenInComplete);
  ReflectEventsAndState(f, *this);
}

void TweenMPB::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenMPB);

}  // namespace rw::game
