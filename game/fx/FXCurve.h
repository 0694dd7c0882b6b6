// The shared cycle of the curve-driven effects: play a keyframe curve over a duration, once or
// looping, and hand each value to the member that drives one property.
#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw::game {

class FXCurve : public Component {
 public:
  AnimationCurve curve;
  float duration = 1.0f;
  bool loop = false;

  void Start() override;
  void Update() override;

  float Timer() const { return timer; }
  float CurValue() const { return curValue; }

 protected:
  void ReflectCurve(Fields& f);
  // Writes curValue to the driven property.
  virtual void Apply() = 0;
  // Called on every frame the curve stands at its end without looping.
  virtual void OnHoldAtEnd() {}

  float timer = 0.0f;
  float curValue = 0.0f;
};

}  // namespace rw::game
