// TweenSize: the rectangle's size, with a start-state step that any earlier command cancels.
#include "game/tween/TweenSize.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

// Resizes an interface rectangle between two sizes through its sizeDelta. Start applies startState
// only if no SetState came first. A changed state activates the object if asked, then kills the
// old tween and starts a new one, and the completions settle the state, raise the event and chain
// or retire.
void TweenSize::Start() {
  if (ignoreStartState) return;
  ForceSetState(startState);
}

RectTransform* TweenSize::Rect() {
  if (!rectTransform) rectTransform.Reset(Owner().GetRectTransform());
  return rectTransform.Get();
}

void TweenSize::SetValue(glm::vec2 v) {
  curValue = v;
  RectTransform* rect = Rect();
  // Without a rectangle only curValue is updated, and no origin is captured.
  if (!rect) return;
  glm::vec2 s = rect->sizeDelta;
  WriteAxes<2>(s, v, {x, y}, relative, [this] { return glm::vec2(OriginValue()); });
  rect->sizeDelta = s;
}

glm::vec3 TweenSize::OriginValue() {
  if (!originValueSet) {
    if (RectTransform* rect = Rect()) originValue = glm::vec3(rect->sizeDelta, 0.0f);
    originValueSet = true;
  }
  return originValue;
}

void TweenSize::SetState(bool value) {
  // Set ahead of the guard so that even a command that changes nothing counts: SetState(false) on
  // a fresh component returns on the next line, yet Start will no longer force a startState of
  // true.
  ignoreStartState = true;
  if (value == state) return;
  if (activeWhenIn) Owner().SetActive(true);
  state = value;
  tween.Kill();
  tween = StartToward(value, PlanToward(*this, value, AuthoredTime(*this, value)));
}

void TweenSize::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

void TweenSize::OnOutComplete() {
  state = false;
  onOutComplete.Invoke();
  DestroyOrDeactivateWhenOut(*this);
}

void TweenSize::Reflect(Fields& f) {
  ReflectEnds(f, *this);
  f("startState", startState)("activeWhenIn", activeWhenIn);
  f("disactiveWhenOut", disactiveWhenOut)("destroyWhenOut", destroyWhenOut);
  f("x", x)("y", y)("relative", relative)("ignoreTimeScale", ignoreTimeScale);
  f("triggerOutWhenInComplete", triggerOutWhenInComplete);
  ReflectEventsAndState(f, *this);
}

void TweenSize::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenSize);

}  // namespace rw::game
