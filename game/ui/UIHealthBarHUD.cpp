// UIHealthBarHUD: showing, the hide timer in game time, and the bar's width.
#include "game/ui/UIHealthBarHUD.h"

#include "engine/content/Methods.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/tween/TweenAlpha.h"

namespace rw::game {

// Keeps the shown flag, the fade and the countdown in step: SetIsShowed is the one place that
// changes the flag, and it restarts the countdown and drives the fade with it. Update counts only
// while the bar is shown and ends by calling SetIsShowed(false).
RW_REGISTER_COMPONENT(UIHealthBarHUD);

void UIHealthBarHUD::Reflect(Fields& f) {
  UIHealthBar::Reflect(f);
  f("showTime", showTime);
}

void UIHealthBarHUD::ReflectMethods(Methods& m) {
  UIHealthBar::ReflectMethods(m);
  m.OptionalArg<bool>("SetIsShowed", true, [this](bool v) { SetIsShowed(v); });
}

TweenAlpha* UIHealthBarHUD::GetTweenAlpha() {
  // Looked up again for as long as the reference is empty, so a fade added later is still found.
  if (!tweenAlpha) tweenAlpha.Reset(GetComponent<TweenAlpha>());
  return tweenAlpha.Get();
}

void UIHealthBarHUD::SetIsShowed(bool v) {
  isShowed = v;
  // Showing a bar that is already shown gives it a full showTime from now.
  showTimer = 0.0f;
  if (TweenAlpha* fade = GetTweenAlpha()) fade->SetState(v);
}

void UIHealthBarHUD::SetWidth(float v) {
  width = v;
  if (RectTransform* rect = Owner().GetRectTransform()) rect->sizeDelta.x = v;
}

void UIHealthBarHUD::Update() {
  if (!isShowed || showTime <= 0.0f) return;
  showTimer += Time::DeltaTime();
  if (showTimer > showTime) {
    showTimer = 0.0f;
    SetIsShowed(false);
  }
}

}  // namespace rw::game
