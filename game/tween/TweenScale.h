// Animates its object's local scale between an out value and an in value on command.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneEvent.h"
#include "engine/tween/Tween.h"
#include "game/tween/SnappingTween.h"
#include "game/tween/Tweenable.h"

namespace rw::game {

class TweenScale : public SnappingTween<TweenScale, Tweenable> {
 public:
  glm::vec3 valueIn{1, 1, 0};
  glm::vec3 valueOut{0, 0, 0};
  float timeIn = 0;
  float timeOut = 0;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  float delayIn = 0;
  float delayOut = 0;
  bool startState = false;
  bool x = true;
  bool y = true;
  bool z = true;
  bool relative = false;
  bool activeWhenIn = false;
  bool disactiveWhenOut = false;
  bool destroyWhenOut = false;
  bool ignoreTimeScale = true;
  bool triggerOutWhenInComplete = false;
  SceneEvent onInComplete;
  SceneEvent onOutComplete;
  bool state = false;

  void Awake() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  // State, In, Out, ForceIn, ForceOut and ForceSetState: SnappingTween.
  void SetState(bool value) override;

  // The tween started last (tests and callers that wait on it).
  const Tween& CurrentTween() const { return tween; }

 private:
  friend class SnappingTween<TweenScale, Tweenable>;

  void SetValue(glm::vec3 v);
  glm::vec3 OriginScale();
  void OnInComplete();
  void OnOutComplete();

  glm::vec3 originScale{0, 0, 0};
  bool originScaleSetted = false;
  glm::vec3 curValue{0, 0, 0};
  Tween tween;
  Ref<RectTransform> rectTransform;
  Ref<RectTransform> layoutGroup;
};

}  // namespace rw::game
