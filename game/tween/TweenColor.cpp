// TweenColor: the four channels tweened independently, with TweenAlpha's command rules.
#include "game/tween/TweenColor.h"

#include "engine/core/Registry.h"
#include "game/tween/TweenCommon.h"
#include "game/tween/TweenTargets.h"

namespace rw::game {

void TweenColor::Start() {
  if (startState == StartStateType::Out) {
    state = false;
    SetValue(valueOut);
  } else if (startState == StartStateType::In) {
    state = true;
    SetValue(valueIn);
  }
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
  if (!Owner().ActiveInHierarchy()) {
    ForceSetState(value);
    return;
  }
  TweenPlan plan;
  plan.ignoreTimeScale = ignoreTimeScale;
  plan.duration = value ? timeIn : timeOut;
  plan.ease = value ? easeIn : easeOut;
  plan.delay = value ? delayIn : delayOut;
  const glm::vec4 target = (value ? valueIn : valueOut).ToVec4();
  // The library tweens 4-vectors; the getter reads curValue when the tween begins.
  Tween t = TweenManager::Main().To<glm::vec4>(
      [this] { return curValue.ToVec4(); }, [this](glm::vec4 c) { SetValue(Color::FromVec4(c)); },
      target, plan.duration);
  t.SetEase(plan.ease);
  t.SetDelay(plan.delay);
  t.SetIgnoreTimeScale(plan.ignoreTimeScale);
  t.SetTarget(*this);
  if (value)
    t.OnComplete([this] { OnInComplete(); });
  else
    t.OnComplete([this] { OnOutComplete(); });
  tween = t;
}

void TweenColor::Switch() {
  if (state)
    Out();
  else
    In();
}

void TweenColor::OnInComplete() {
  state = true;
  onInComplete.Invoke();
  if (triggerOutWhenInComplete) Out();
}

void TweenColor::OnOutComplete() {
  state = false;
  if (destroyWhenOut) DestroyOwner(*this);
  if (disactiveWhenOut) Owner().SetActive(false);
  onOutComplete.Invoke();
}

void TweenColor::Reflect(Fields& f) {
  f("valueIn", valueIn)("valueOut", valueOut)("timeIn", timeIn)("timeOut", timeOut);
  f("easeIn", easeIn)("easeOut", easeOut)("delayIn", delayIn)("delayOut", delayOut);
  f("startState", startState)("activeWhenIn", activeWhenIn);
  f("triggerOutWhenInComplete", triggerOutWhenInComplete)("destroyWhenOut", destroyWhenOut);
  f("disactiveWhenOut", disactiveWhenOut)("ignoreTimeScale", ignoreTimeScale);
  f("onInComplete", onInComplete)("onOutComplete", onOutComplete)("state", state);
}

void TweenColor::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
  m("SetValueIn", [this] { SetValueIn(); });
  m("SetValueOut", [this] { SetValueOut(); });
}

RW_REGISTER_COMPONENT(TweenColor);

}  // namespace rw::game
