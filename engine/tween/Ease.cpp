// The public entry points of the easing curves.
#include "engine/tween/Ease.h"

#include "engine/tween/EaseCurves.h"

namespace rw {

Ease EaseFromInt(int32_t value) {
  if (value < static_cast<int32_t>(Ease::Unset) || value > static_cast<int32_t>(Ease::InOutFlash))
    return kDefaultEase;
  return static_cast<Ease>(value);
}

float EaseValue(Ease ease, float t, float param) {
  return EvaluateEase(ease, t, param);
}

}  // namespace rw
