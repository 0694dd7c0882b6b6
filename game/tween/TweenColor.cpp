// TweenColor: the four channels tweened independently, with TweenAlpha's command rules.
#include "game/tween/TweenColor.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"
#include "game/tween/TweenTargets.h"

namespace rw::game {

// Fades a whole colour, alpha included, on the first target found among text, world-space text and
// image. SetState starts a four-channel tween from curValue, which SetValue updates on each write,
// so an interrupted fade continues from the colour reached. Completion handlers settle state,
// raise the events and may start the way back out.
void TweenColor::Start() {
  if (startState == StartStateType::Out)
    ForceSetState(false);
  else if (startState == StartStateType::In)
    ForceSetState(true);
}

void TweenColor::SetValue(const Color& v) {
  curValue = v;
  if (auto* t = FindTarget(*this, text))
    t->SetColor(v);
  else if (auto* m = FindTarget(*this, textMesh))
    m->SetColor(v);
  else if (auto* i = FindTarget(*this, image))
    i->SetColor(v);
}

void TweenColor::SetState(bool value) {
  state = value;
  tween.Kill();
  if (activeWhenIn && value) Owner().SetActive(true);
  // Activating the object does not help under an inactive parent, so the hierarchy is checked
  // afterwards; the end colour is then set at once, and neither completion handler nor event runs.
  if (!Owner().ActiveInHierarchy()) {
    ForceSetState(value);
    return;
  }
  const TweenPlan plan = PlanToward(*this, value, AuthoredTime(*this, value));
  // The library tweens 4-vectors; the getter reads curValue when the tween begins.
  auto get = [this] { return curValue.ToVec4(); };
  auto set = [this](glm::vec4 c) { SetValue(Color::FromVec4(c)); };
  if (value)
    tween = StartTween(*this, get, set, valueIn.ToVec4(), plan, [this] { OnInComplete(); });
  else
    tween = StartTween(*this, get, set, valueOut.ToVec4(), plan, [this] { OnOutComplete(); });
}

void TweenColor::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  // Out() returns early unless state is true, so a listener that already commanded out is not
  // followed by a second fade.
  if (triggerOutWhenInComplete) Out();
}

void TweenColor::OnOutComplete() {
  state = false;
  DestroyOrDeactivateWhenOut(*this);
  onOutComplete.Invoke();
}

void TweenColor::Reflect(Fields& f) {
  ReflectEnds(f, *this);
  f("startState", startState)("activeWhenIn", activeWhenIn);
  f("triggerOutWhenInComplete", triggerOutWhenInComplete)("destroyWhenOut", destroyWhenOut);
  f("disactiveWhenOut", disactiveWhenOut)("ignoreTimeScale", ignoreTimeScale);
  ReflectEventsAndState(f, *this);
}

void TweenColor::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
  m("SetValueIn", [this] { SetValueIn(); });
  m("SetValueOut", [this] { SetValueOut(); });
  m.Arg<Color>("SetValue", [this](Color v) { SetValue(v); });
}

RW_REGISTER_COMPONENT(TweenColor);

}  // namespace rw::game
