// TweenScale: the start-state step on creation, the guarded State write and its completions.
#include "game/tween/TweenScale.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"
#include "game/tween/TweenLayout.h"

namespace rw::game {

void TweenScale::Awake() {
  rectTransform.Reset(Owner().GetRectTransform());
  if (rectTransform) layoutGroup.Reset(FindHorizontalLayoutRect(Owner()));
  state = startState;
  SetValue(startState ? valueIn : valueOut);
}

void TweenScale::SetValue(glm::vec3 v) {
  curValue = v;
  Transform& t = GetTransform();
  glm::vec3 s = t.LocalScale();
  WriteAxes<3>(s, v, {x, y, z}, relative, [this] { return OriginScale(); });
  t.SetLocalScale(s);
  if (auto* group = layoutGroup.Get()) RebuildLayoutNow(*group);
}

glm::vec3 TweenScale::OriginScale() {
  if (!originScaleSetted) {
    originScale = GetTransform().LocalScale();
    originScaleSetted = true;
  }
  return originScale;
}

void TweenScale::SetState(bool value) {
  if (value == state) return;
  state = value;
  tween.Kill();
  TweenPlan plan;
  plan.ignoreTimeScale = ignoreTimeScale;
  if (value) {
    if (activeWhenIn) Owner().SetActive(true);
    plan.duration = timeIn;
    plan.ease = easeIn;
    plan.delay = delayIn;
    tween = StartPropertyTween(
        *this, &curValue, valueIn, plan, [this](glm::vec3 v) { SetValue(v); },
        [this] { OnInComplete(); });
  } else {
    plan.duration = timeOut;
    plan.ease = easeOut;
    plan.delay = delayOut;
    tween = StartPropertyTween(
        *this, &curValue, valueOut, plan, [this](glm::vec3 v) { SetValue(v); },
        [this] { OnOutComplete(); });
  }
}

void TweenScale::OnInComplete() {
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

void TweenScale::OnOutComplete() {
  onOutComplete.Invoke();
  if (destroyWhenOut) DestroyOwner(*this);
  if (disactiveWhenOut) Owner().SetActive(false);
}

void TweenScale::Reflect(Fields& f) {
  f("valueIn", valueIn)("valueOut", valueOut)("timeIn", timeIn)("timeOut", timeOut);
  ReflectEase(f, "easeIn", easeIn);
  ReflectEase(f, "easeOut", easeOut);
  f("delayIn", delayIn)("delayOut", delayOut);
  f("startState", startState)("x", x)("y", y)("z", z)("relative", relative);
  f("activeWhenIn", activeWhenIn)("disactiveWhenOut", disactiveWhenOut);
  f("destroyWhenOut", destroyWhenOut)("ignoreTimeScale", ignoreTimeScale);
  f("triggerOutWhenInComplete", triggerOutWhenInComplete);
  f("onInComplete", onInComplete)("onOutComplete", onOutComplete)("state", state);
}

void TweenScale::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenScale);

}  // namespace rw::game
