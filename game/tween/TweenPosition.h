// Animates its object's position (an interface element's anchored position) on command.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneEvent.h"
#include "engine/tween/Tween.h"
#include "game/tween/SnappingTween.h"

namespace rw::game {

// Holds the settings and live state of a position tween, with SnappingTween supplying the shared
// commands. The captured origin, the cached rectangle and the running tween stay private, and the
// friend declaration opens them to that base.
class TweenPosition : public SnappingTween<TweenPosition> {
 public:
  glm::vec3 valueIn{0, 0, 0};
  glm::vec3 valueOut{0, 0, 0};
  float timeIn = 0;
  float timeOut = 0;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  float delayIn = 0;
  float delayOut = 0;
  bool startState = false;
  bool activeWhenIn = false;
  bool disactiveWhenOut = false;
  bool destroyWhenOut = false;
  bool x = true;
  bool y = true;
  // Has no effect on an interface element, whose anchored position has only two axes.
  bool z = true;
  bool relative = false;
  bool ignoreTimeScale = true;
  // Authored here, and SetState does not set it, unlike in TweenSize; a command given before Start
  // does not by itself hold back the start state.
  bool ignoreStartState = false;
  bool triggerOutWhenInComplete = false;
  SceneEvent onInComplete;
  SceneEvent onOutComplete;
  bool state = false;

  void Start() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  // State, In, Out, ForceIn, ForceOut and ForceSetState: SnappingTween.
  void SetState(bool value);

  float TimeIn() const { return timeIn; }
  // Counts from the next tween started; one already running is not changed.
  void SetTimeIn(float v) { timeIn = v; }
  float TimeOut() const { return timeOut; }
  void SetTimeOut(float v) { timeOut = v; }

  const Tween& CurrentTween() const { return tween; }

 private:
  friend class SnappingTween<TweenPosition>;

  void SetValue(glm::vec3 v);
  glm::vec3 OriginPos();
  RectTransform* Rect();
  void OnInComplete();
  void OnOutComplete();

  glm::vec3 originPos{0, 0, 0};
  bool originPosSetted = false;
  Ref<RectTransform> rectTransform;
  glm::vec3 curValue{0, 0, 0};
  Tween tween;
};

}  // namespace rw::game
