// TweenAlpha: unguarded State writes, a snap while inactive, and completions that write state.
#include "game/tween/TweenAlpha.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"
#include "game/tween/TweenTargets.h"

namespace rw::game {

void TweenAlpha::Awake() {
  float a = 0;
  if (ReadAlpha(&a)) originValue = a;
}

void TweenAlpha::Start() {
  if (startState == StartStateType::Out)
    ForceSetState(false);
  else if (startState == StartStateType::In)
    ForceSetState(true);
}

bool TweenAlpha::ReadAlpha(float* out) {
  if (auto* g = FindTarget(*this, canvasGroup)) {
    *out = g->Alpha();
  } else if (auto* i = FindTarget(*this, image)) {
    *out = i->Alpha();
  } else if (auto* s = FindTarget(*this, spriteRenderer)) {
    *out = s->Alpha();
  } else if (auto* t = FindTarget(*this, text)) {
    *out = t->Alpha();
  } else if (auto* m = FindTarget(*this, textMesh)) {
    *out = m->Alpha();
  } else {
    return false;
  }
  return true;
}

void TweenAlpha::SetValue(float v) {
  curValue = v;
  const float a = multiplier ? v * originValue : v;
  // Only the alpha channel changes: a tint set elsewhere keeps its red, green and blue.
  if (auto* g = FindTarget(*this, canvasGroup))
    g->SetAlpha(a);
  else if (auto* i = FindTarget(*this, image))
    i->SetAlpha(a);
  else if (auto* s = FindTarget(*this, spriteRenderer))
    s->SetAlpha(a);
  else if (auto* t = FindTarget(*this, text))
    t->SetAlpha(a);
  else if (auto* m = FindTarget(*this, textMesh))
    m->SetAlpha(a);
}

void TweenAlpha::SetState(bool value) {
  state = value;
  tween.Kill();
  if (activeWhenIn && value) Owner().SetActive(true);
  if (!Owner().ActiveInHierarchy()) {
    ForceSetState(value);
    return;
  }
  tween = StartToward(value, PlanToward(*this, value, AuthoredTime(*this, value)));
}

void TweenAlpha::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

// The event comes last, so its listeners already see the object gone or inactive.
// The event comes last, so its listeners already see the object gone or inactive.
void TweenAlpha::OnOutComplete() {
  state = false;
  DestroyOrDeactivateWhenOut(*this);
  onOutComplete.Invoke();
}

void TweenAlpha::Reflect(Fields& f) {
  ReflectEnds(f, *this);
  f("multiplier", multiplier)("startState", startState)("activeWhenIn", activeWhenIn);
  f("disactiveWhenOut", disactiveWhenOut)("triggerOutWhenInComplete", triggerOutWhenInComplete);
  f("destroyWhenOut", destroyWhenOut)("ignoreTimeScale", ignoreTimeScale);
  ReflectEventsAndState(f, *this);
}

void TweenAlpha::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
  m.Arg<float>("SetValue", [this](float v) { SetValue(v); });
}

RW_REGISTER_COMPONENT(TweenAlpha);

}  // namespace rw::game
