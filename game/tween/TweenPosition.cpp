// TweenPosition: no change guard, activation on every command, and the snap when inactive.
#include "game/tween/TweenPosition.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

// Moves an object between two positions, writing the anchored position if it has a RectTransform
// and the local position otherwise. SetState accepts repeated commands: it activates the object if
// asked to, snaps if the object is inactive, and otherwise replaces the running tween. SetValue
// merges each value into the current position using the axis switches and the origin that
// OriginPos captures once.
void TweenPosition::Start() {
  if (ignoreStartState) return;
  ForceSetState(startState);
}

RectTransform* TweenPosition::Rect() {
  if (!rectTransform) rectTransform.Reset(Owner().GetRectTransform());
  return rectTransform.Get();
}

void TweenPosition::SetValue(glm::vec3 v) {
  curValue = v;
  if (RectTransform* rect = Rect()) {
    glm::vec2 p = rect->anchoredPosition;
    WriteAxes<2>(p, glm::vec2(v), {x, y}, relative, [this] { return glm::vec2(OriginPos()); });
    rect->anchoredPosition = p;
    return;
  }
  Transform& t = GetTransform();
  glm::vec3 p = t.LocalPosition();
  WriteAxes<3>(p, v, {x, y, z}, relative, [this] { return OriginPos(); });
  t.SetLocalPosition(p);
}

glm::vec3 TweenPosition::OriginPos() {
  // Captured on the first request and then kept: an object at x 5 on that call still reports 5
  // after being moved to 15, so relative writes do not pile up.
  if (!originPosSetted) {
    // Uses the cached reference directly, because SetValue has already called Rect() by the time
    // it asks for the origin.
    if (RectTransform* rect = rectTransform.Get())
      originPos = glm::vec3(rect->anchoredPosition, 0.0f);
    else
      originPos = GetTransform().LocalPosition();
    originPosSetted = true;
  }
  return originPos;
}

void TweenPosition::SetState(bool value) {
  state = value;
  // Applies to both directions, so an out command activates the object too, and the snap below is
  // then skipped.
  if (activeWhenIn) {
    Owner().SetActive(true);
  } else if (!Owner().ActiveInHierarchy()) {
    ForceSetState(value);  // an earlier tween is left running
    return;
  }
  tween.Kill();
  tween = StartToward(value, PlanToward(*this, value, AuthoredTime(*this, value)));
}

void TweenPosition::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

void TweenPosition::OnOutComplete() {
  state = false;
  onOutComplete.Invoke();
  DestroyOrDeactivateWhenOut(*this);
}

void TweenPosition::Reflect(Fields& f) {
  ReflectEnds(f, *this);
  f("startState", startState)("activeWhenIn", activeWhenIn);
  f("disactiveWhenOut", disactiveWhenOut)("destroyWhenOut", destroyWhenOut);
  f("x", x)("y", y)("z", z)("relative", relative)("ignoreTimeScale", ignoreTimeScale);
  f("ignoreStartState", ignoreStartState)("triggerOutWhenInComplete", triggerOutWhenInComplete);
  ReflectEventsAndState(f, *this);
}

void TweenPosition::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenPosition);

}  // namespace rw::game
