// A value between a minimum and a maximum, shown by stretching a fill rectangle.
#pragma once

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneEvent.h"

namespace rw {

class Slider : public Component {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  float value = 0.0f;
  SceneEvent onValueChanged;

  void Reflect(Fields& f) override;
  void Awake() override { SetValueWithoutNotify(value); }
  void OnEnable() override { SetValueWithoutNotify(value); }

  float Value() const { return value; }
  // Limited to the range (and rounded with wholeNumbers); raises onValueChanged on a change.
  void SetValue(float v);
  // Sets the value without raising onValueChanged.
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float n);

  // Moves the fill's anchors (and the handle) to the value; the layout pass calls it too.
  void UpdateVisuals();

 private:
  float Clamp(float v) const;
};

}  // namespace rw

RW_ENUM_NAMES(rw::Slider::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
