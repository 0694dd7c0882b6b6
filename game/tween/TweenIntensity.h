// Animates the intensity of its object's light between an out and an in value on command.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "engine/render/Light.h"
#include "engine/tween/Tween.h"
#include "game/tween/SnappingTween.h"

namespace rw::game {

class TweenIntensity : public SnappingTween<TweenIntensity> {
 public:
  float valueIn = 1;
  float valueOut = 0;
  float timeIn = 1;
  float timeOut = 1;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  float delayIn = 0;
  float delayOut = 0;
  bool multiplier = false;  // value × the light's own intensity
  bool startState = true;
  bool activeWhenIn = false;
  bool destroyWhenOut = false;
  bool disactiveWhenOut = false;
  bool ignoreTimeScale = true;
  bool triggerOutWhenInComplete = false;
  SceneEvent onInComplete;
  SceneEvent onOutComplete;
  bool state = false;

  void Start() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  // State, In, Out, ForceIn, ForceOut and ForceSetState: SnappingTween.
  void SetState(bool value);
  void SetValue(float v);
  void Switch() { SwitchState(*this); }
  // Show one end's intensity without touching state or a running tween.
  void SetValueIn() { SetValue(valueIn); }
  void SetValueOut() { SetValue(valueOut); }

  const Tween& CurrentTween() const { return tween; }

 private:
  friend class SnappingTween<TweenIntensity>;

  float OriginValue();
  void OnInComplete();
  void OnOutComplete();

  Ref<Light> light;
  float originValue = 0;
  bool originValueSetted = false;
  Tween tween;
  float curValue = 0;
};

}  // namespace rw::game
