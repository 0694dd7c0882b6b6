// Easing curves, numbered as authored content stores them.
#pragma once

#include <cstdint>

namespace rw {

enum class Ease : int32_t {
  Unset = 0,
  Linear = 1,
  InSine = 2,
  OutSine = 3,
  InOutSine = 4,
  InQuad = 5,
  OutQuad = 6,
  InOutQuad = 7,
  InCubic = 8,
  OutCubic = 9,
  InOutCubic = 10,
  InQuart = 11,
  OutQuart = 12,
  InOutQuart = 13,
  InQuint = 14,
  OutQuint = 15,
  InOutQuint = 16,
  InExpo = 17,
  OutExpo = 18,
  InOutExpo = 19,
  InCirc = 20,
  OutCirc = 21,
  InOutCirc = 22,
  InElastic = 23,
  OutElastic = 24,
  InOutElastic = 25,
  InBack = 26,
  OutBack = 27,
  InOutBack = 28,
  InBounce = 29,
  OutBounce = 30,
  InOutBounce = 31,
  Flash = 32,
  InFlash = 33,
  OutFlash = 34,
  InOutFlash = 35,
};

// What a tween uses when no ease was chosen.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultBackOvershoot = 1.70158f;
inline constexpr int kDefaultFlashBlinks = 2;

// Maps an authored number to an ease; numbers outside the table fall back to the default ease.
Ease EaseFromInt(int32_t value);

// Progress t in [0, 1] to eased progress. `param` tunes the curves that have a knob: the overshoot
// of the back eases and the number of blinks of the flash eases (negative means the default).
// Every curve starts at 0 and ends at 1; flash curves blink back to 0 a whole number of times.
float EaseValue(Ease ease, float t, float param = -1.0f);

}  // namespace rw
