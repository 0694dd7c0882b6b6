// Animates the width of its object's outline highlight, switching the outline on and off with it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "engine/render/Outline.h"
#include "engine/tween/Tween.h"
#include "game/tween/SnappingTween.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

class TweenOutlineWidth : public SnappingTween<TweenOutlineWidth> {
 public:
  float valueIn = 1;
  float valueOut = 0;
  float timeIn = 0;
  float timeOut = 0;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  // Authored but not applied: the width tweens start at once.
  float delayIn = 0;
  float delayOut = 0;
  bool startState = false;
  bool enableWhenIn = true;    // enable the outline on every state change
  bool disableWhenOut = true;  // disable it when an out tween completes
  bool disactiveWhenOut = false;
  bool triggerOutWhenInComplete = false;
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

 private:
  friend class SnappingTween<TweenOutlineWidth>;

  void SetValue(float v);
  void OnInComplete();
  void OnOutComplete();

  Ref<Outline> outline;
  float curValue = 0;
  Tween tween;
  bool ignoreStartState = false;  // set by every State write: a command wins over startState
};

}  // namespace rw::game
