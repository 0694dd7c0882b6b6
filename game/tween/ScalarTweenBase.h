// The shared body of the tweens that drive one number of a component found on creation (audio
// pitch and volume, post-processing weight): relative or multiplied values and duration overrides.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/tween/Tween.h"
#include "game/tween/SnappingTween.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

class ScalarTweenBase : public SnappingTween<ScalarTweenBase> {
 public:
  float valueIn = 2;
  float valueOut = 1;
  float timeIn = 0;
  float timeOut = 0;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  float delayIn = 0;
  float delayOut = 0;
  bool startState = false;
  bool activeWhenIn = false;
  bool destroyWhenOut = false;
  bool disactiveWhenOut = false;
  bool relative = false;    // origin + value; wins over multiplier
  bool multiplier = false;  // origin × value
  bool ignoreTimeScale = true;
  SceneEvent onInComplete;
  SceneEvent onOutComplete;
  ExternalTimeDelegate externalTimeIn;
  ExternalTimeDelegate externalTimeOut;
  bool state = false;

  void Start() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  // State, In, Out, ForceIn, ForceOut and ForceSetState: SnappingTween.
  void SetState(bool value);

  float TimeIn() const { return timeIn; }
  void SetTimeIn(float v) { timeIn = v; }
  float TimeOut() const { return timeOut; }
  void SetTimeOut(float v) { timeOut = v; }

  const Tween& CurrentTween() const { return tween; }

 protected:
  // The driven number: false when the target is absent.
  virtual bool ReadTarget(float* out) const = 0;
  virtual void WriteTarget(float v) = 0;
  // The post-processing weight's tweens do not wait out a delay.
  bool applyDelay = true;

 private:
  friend class SnappingTween<ScalarTweenBase>;

  void SetValue(float v);
  float OriginValue();
  void OnInComplete();
  void OnOutComplete();

  float originValue = 0;
  bool originValueSetted = false;
  float curValue = 0;
  Tween tween;
  bool ignoreStartState = false;  // set by every State write: a command wins over startState
};

}  // namespace rw::game
