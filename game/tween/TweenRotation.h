// Animates its object's local rotation as three Euler angles, each on its own, on command.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/tween/SnappingTween.h"
#include "game/tween/TweenCommon.h"
#include "game/tween/Tweenable.h"

namespace rw::game {

// Holds the settings and live state of a rotation tween. Tweenable is handed to SnappingTween as
// the second argument, so callers can command this component through Tweenable's virtual
// operations without knowing its type.
class TweenRotation : public SnappingTween<TweenRotation, Tweenable> {
 public:
  glm::vec3 valueIn{0, 0, 0};
  glm::vec3 valueOut{0, 0, 0};
  float timeIn = 0;
  float timeOut = 0;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  float delayIn = 0;
  float delayOut = 0;
  // Differs from the initial state of false, so by default Start forces the component to in.
  bool startState = true;
  bool x = true;
  bool y = true;
  bool z = true;
  bool relative = false;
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
  void SetState(bool value) override;

  const Tween& CurrentTween() const { return tween; }

 private:
  friend class SnappingTween<TweenRotation, Tweenable>;

  void SetValue(glm::vec3 v);
  glm::vec3 OriginRot();
  Transform& Trans();
  // The completions only raise their events: state keeps what SetState wrote, and there is no
  // automatic out or deactivation.
  void OnInComplete() { onInComplete.Invoke(); }
  void OnOutComplete() { onOutComplete.Invoke(); }

  glm::vec3 originRot{0, 0, 0};
  bool originRotSetted = false;
  Ref<Transform> trans;
  // The angles as requested, before the axis switches and the origin are applied, so they can
  // differ from the transform's own.
  glm::vec3 curValue{0, 0, 0};
  Tween tween;
};

}  // namespace rw::game
