// Animates an interface element's rectangle size on command.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneEvent.h"
#include "engine/tween/Tween.h"
#include "game/tween/SnappingTween.h"

namespace rw::game {

// Holds the settings and live state of a size tween, with SnappingTween supplying the shared
// commands. SetState, SetValue and the completion hooks meet in the private tween, curValue and
// cached rectangle.
class TweenSize : public SnappingTween<TweenSize> {
 public:
  glm::vec2 valueIn{100, 100};
  glm::vec2 valueOut{50, 50};
  float timeIn = 0;
  float timeOut = 0;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  float delayIn = 0;
  float delayOut = 0;
  bool startState = false;
  // Applies to any change of state, so an out command activates the object as well.
  bool activeWhenIn = false;
  bool disactiveWhenOut = false;
  bool destroyWhenOut = false;
  bool x = true;
  bool y = true;
  bool relative = false;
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

  float TimeIn() const { return timeIn; }
  // Read when a tween is planned, so a new time leaves the running one alone.
  void SetTimeIn(float v) { timeIn = v; }
  float TimeOut() const { return timeOut; }
  void SetTimeOut(float v) { timeOut = v; }

  const Tween& CurrentTween() const { return tween; }

 private:
  friend class SnappingTween<TweenSize>;

  void SetValue(glm::vec2 v);
  glm::vec3 OriginValue();
  RectTransform* Rect();
  void OnInComplete();
  void OnOutComplete();

  // The size sits in the first two components and the third stays 0; SetValue drops it again.
  // Meaningful only once originValueSet is true.
  glm::vec3 originValue{0, 0, 0};
  bool originValueSet = false;
  Ref<RectTransform> rectTransform;
  glm::vec2 curValue{0, 0};
  Tween tween;
  bool ignoreStartState = false;  // set by every State write: a command wins over startState
};

}  // namespace rw::game
