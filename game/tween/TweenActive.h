// Activates its object a set time after an in command and deactivates it after an out command.
#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/tween/Tween.h"
#include "game/tween/TweenCommon.h"
#include "game/tween/Tweenable.h"

namespace rw::game {

class TweenActive : public Tweenable {
 public:
  float timeIn = 1;
  float timeOut = 1;
  bool ignoreTimeScale = true;
  SceneEvent onInComplete;
  SceneEvent onOutComplete;
  bool state = false;

  void Start() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  bool State() const override { return state; }
  void SetState(bool value) override;
  void In() override;
  void Out() override;
  void ForceIn() override;
  void ForceOut() override;
  void ForceSetState(bool s);
  void SetValue(float value) { curValue = value; }
  void Switch() { SwitchState(*this); }

  const Tween& CurrentTween() const { return tween; }

 private:
  void OnInComplete();
  void OnOutComplete();

  Tween tween;
  float curValue = 0;  // the timer's number; nothing shows it
};

}  // namespace rw::game
