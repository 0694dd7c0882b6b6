// TweenScale: the start-state step on creation, the guarded State write and its completions.
#include "game/tween/TweenScale.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"
#include "game/tween/TweenLayout.h"

namespace rw::game {

// Scales an object between two values and keeps a surrounding horizontal layout in step. Awake
// finds the rectangle and its layout group before forcing the start state, because SetValue
// already needs the group for that first write. SetState then replaces the tween on each change,
// and the completions raise events before chaining an out or retiring the object.
void TweenScale::Awake() {
  rectTransform.Reset(Owner().GetRectTransform());
  if (rectTransform) layoutGroup.Reset(FindHorizontalLayoutRect(Owner()));
  ForceSetState(startState);
}

void TweenScale::SetValue(glm::vec3 v) {
  curValue = v;
  Transform& t = GetTransform();
  glm::vec3 s = t.LocalScale();
  WriteAxes<3>(s, v, {x, y, z}, relative, [this] { return OriginScale(); });
  t.SetLocalScale(s);
  // Rebuilt after the scale is stored, so the layout works from the new scale on every step.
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
  // The object is activated before its tween is started, and only on the way in.
  if (value && activeWhenIn) Owner().SetActive(true);
  tween = StartToward(value, PlanToward(*this, value, AuthoredTime(*this, value)));
}

void TweenScale::OnInComplete() {
  onInComplete.Invoke();
  // Comes after the event, so the listeners run before the way back begins.
  if (triggerOutWhenInComplete) Out();
}

void TweenScale::OnOutComplete() {
  onOutComplete.Invoke();
  DestroyOrDeactivateWhenOut(*this);
}

void TweenScale::Reflect(Fields& f) {
  ReflectEnds(f, *this);
  f("startState", startState)("x", x)("y", y)("z", z)("relative", relative);
  f("activeWhenIn", activeWhenIn)("disactiveWhenOut", disactiveWhenOut);
  f("destroyWhenOut", destroyWhenOut)("ignoreTimeScale", ignoreTimeScale);
  f("triggerOutWhenInComplete", triggerOutWhenInComplete);
  ReflectEventsAndState(f, *this);
}

void TweenScale::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenScale);

}  // namespace rw::game
