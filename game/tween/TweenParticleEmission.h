// Animates the emission rate multiplier of its object's particle system on command.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/tween/SnappingTween.h"

namespace rw::game {

// Holds the authored ends, times, eases and delays of an emission tween next to its live state.
// The class passes itself to SnappingTween, which supplies the In, Out and Force commands, while
// SetState and the two completion hooks defined here do the specific work.
class TweenParticleEmission : public SnappingTween<TweenParticleEmission> {
 public:
  float valueIn = 1;
  float valueOut = 0;
  float timeIn = 1;
  float timeOut = 1;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  float delayIn = 0;
  float delayOut = 0;
  bool startState = true;
  // Read only on a change to in; an out command never activates the object.
  bool activeWhenIn = false;
  bool disactiveWhenOut = false;
  bool destroyWhenOut = false;
  bool ignoreTimeScale = true;
  bool triggerOutWhenInComplete = false;
  SceneEvent onInComplete;
  SceneEvent onOutComplete;
  bool state = false;

  void Awake() override;
  void Start() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  // State, In, Out, ForceIn, ForceOut and ForceSetState: SnappingTween.
  void SetState(bool value);
  void SetValue(float v);
  void Switch() { SwitchState(*this); }

  const Tween& CurrentTween() const { return tween; }

 private:
  friend class SnappingTween<TweenParticleEmission>;

  void OnInComplete();
  void OnOutComplete();

  Ref<ParticleSystem> particles;
  Tween tween;
  // Last value given to SetValue, kept even when there is no particle system to receive it.
  float curValue = 0;
};

}  // namespace rw::game
