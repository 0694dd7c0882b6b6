// Slider value limits and the fill rectangle that shows it.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"

namespace rw {

// Keeps a value within its limits and shows it through the anchors of two optional rectangles.
// Both public setters end in SetValueWithoutNotify, which limits the value before updating the
// visuals; SetValue adds the change event. UpdateVisuals writes anchors only, so the rectangles
// move when layout next reads them.
RW_REGISTER_COMPONENT(Slider);

void Slider::Reflect(Fields& f) {
  f("fillRect", fillRect);
  f("handleRect", handleRect);
  f("direction", direction);
  f("minValue", minValue);
  f("maxValue", maxValue);
  f("wholeNumbers", wholeNumbers);
  f("value", value);
  f("onValueChanged", onValueChanged);
}

float Slider::Clamp(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clamp(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float old = value;
  SetValueWithoutNotify(v);
  // Compares the limited value, so pushing past the maximum while already there raises nothing.
  if (value != old) onValueChanged.Invoke();
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero. A reversed one works: from 10 to 0, value 4 gives -6 /
  // -10 = 0.6.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
  SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis =
      (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  if (RectTransform* fill = fillRect.Get()) {
    glm::vec2 lo(0.0f), hi(1.0f);
    // At n = 0.25, RightToLeft fills x from 0.75 to 1.
    if (reverse) {
      lo[axis] = 1.0f - n;
    } else {
      hi[axis] = n;
    }
    fill->anchorMin = lo;
    fill->anchorMax = hi;
  }
  if (RectTransform* handle = handleRect.Get()) {
    glm::vec2 lo(0.0f), hi(1.0f);
    lo[axis] = hi[axis] = reverse ? 1.0f - n : n;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
  }
}

}  // namespace rw
