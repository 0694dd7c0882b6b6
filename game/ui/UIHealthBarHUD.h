// A health bar hanging over a scene object: fades in when shown, hides itself after showTime.
#pragma once

#include "game/ui/UIHealthBar.h"

namespace rw::game {

class UIHealthBarHUD : public UIHealthBar {
 public:
  // Seconds the bar stays shown; 0 or less keeps it shown.
  float showTime = 2.0f;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;
  void Update() override;

  bool IsShowed() const { return isShowed; }
  void SetIsShowed(bool v);
  float Width() const { return width; }
  void SetWidth(float v);
  float ShowTimer() const { return showTimer; }

  TweenAlpha* GetTweenAlpha();

 private:
  Ref<TweenAlpha> tweenAlpha;
  float showTimer = 0.0f;
  bool isShowed = false;
  float width = 200.0f;
};

}  // namespace rw::game
