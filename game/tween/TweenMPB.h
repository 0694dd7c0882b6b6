// Animates one named shader property of its object's renderer through per-renderer overrides.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/tween/SnappingTween.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

// Carries a four-component value between two ends and writes it to the renderer's property block
// under valueName. Awake finds the renderer, Start snaps to startState unless a SetState call came
// earlier, and SetState starts a tween from curValue. Each tween step goes through SetValue, and
// the completion handlers settle state and raise the events.
class TweenMPB : public SnappingTween<TweenMPB> {
 public:
  // Float writes the x component alone; Color and Vector both write all four.
  enum class ValueType : int32_t { Float = 0, Color = 1, Vector = 2 };

  ValueType valueType = ValueType::Float;
  std::string valueName;
  glm::vec4 valueIn{0, 0, 0, 0};
  glm::vec4 valueOut{0, 0, 0, 0};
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
  bool ignoreTimeScale = true;
  bool triggerOutWhenInComplete = false;
  SceneEvent onInComplete;
  SceneEvent onOutComplete;
  // When set, it is called once as an in tween starts and its result replaces timeIn; TimeIn()
  // still returns the authored field.
  ExternalTimeDelegate externalTimeIn;
  ExternalTimeDelegate externalTimeOut;
  bool state = false;

  void Awake() override;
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
  friend class SnappingTween<TweenMPB>;

  void SetValue(glm::vec4 v);
  void OnInComplete();
  void OnOutComplete();

  Ref<Renderer> renderer;
  PropertySet mpb;
  glm::vec4 curValue{0, 0, 0, 0};
  Tween tween;
  bool ignoreStartState = false;  // set by every State write: a command wins over startState
};

}  // namespace rw::game

// Listed in the enumerators' numeric order, 0 to 2.
RW_ENUM_NAMES(rw::game::TweenMPB::ValueType, "Float", "Color", "Vector");
