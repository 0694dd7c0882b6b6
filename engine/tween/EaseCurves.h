// The easing curves, inlined into the tween stepper so a step costs no call for its ease.
#pragma once

#include <cmath>
#include <numbers>

#include "engine/tween/Ease.h"

namespace rw {
namespace ease_detail {

inline constexpr float kPi = std::numbers::pi_v<float>;

// The loop runs n times, so n = 0 would give 1. The curves below pass whole powers from 1 to 5.
inline float Pow(float t, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

inline float PolyIn(float t, int n) {
  return Pow(t, n);
}
// The in form turned about the centre, 1 - in(1 - t): with n = 2 and t = 0.25 it gives 1 - 0.75 *
// 0.75 = 0.4375.
inline float PolyOut(float t, int n) {
  return 1.0f - Pow(1.0f - t, n);
}
// Two half-height curves that meet at 0.5. The factor 2^(n-1) makes the first half arrive there on
// time: n = 3 at t = 0.5 gives 4 * 0.125 = 0.5.
inline float PolyInOut(float t, int n) {
  return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1.0f - Pow(-2.0f * t + 2.0f, n) * 0.5f;
}

// Four parabolas of the same steepness, each shifted to its own low point. They touch 1 at 1/d,
// 2/d, 2.5/d and at t = 1, and dip to 0.75, 0.9375 and 0.984375 between. Changing n or d alone
// opens gaps at the joins, because n equals d * d.
inline float BounceOut(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// A sine inside a growing exponential. The formula is not quite 0 at t = 0 (about -0.0005), so the
// ends are returned as exact values.
inline float ElasticIn(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
}

inline float ElasticOut(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
}

// Both halves share one sine, which is -1 at t = 0.5, so each side gives 0.5 there and the curve
// has no jump.
inline float ElasticInOut(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float c = 2.0f * kPi / 4.5f;
  const float s = std::sin((20.0f * t - 11.125f) * c);
  return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) * 0.5f
                  : (std::exp2(-20.0f * t + 10.0f) * s) * 0.5f + 1.0f;
}

// The exponential never reaches 0: at t = 0 it would give 2^-10, about 0.001, hence the exact
// start.
inline float ExpoIn(float t) {
  return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
}
inline float ExpoOut(float t) {
  return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
}
inline float ExpoInOut(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f
                  : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
}

// A triangle wave over 2n+1 strokes: start -> end -> start ... -> end, so it always lands on
// the end value after n full blinks. `phase` in [0, 1] lets the in/out forms bunch the blinks.
inline float FlashWave(float phase, float param) {
  // A param of 0 means no blinks: one stroke, which is a plain linear rise. Fractions round to the
  // nearest whole blink.
  const int blinks = param < 0.0f ? kDefaultFlashBlinks : static_cast<int>(std::lround(param));
  const int strokes = 2 * (blinks < 0 ? 0 : blinks) + 1;
  if (phase >= 1.0f) return 1.0f;
  if (phase <= 0.0f) return 0.0f;
  // The whole part of x picks the stroke and the fraction is the place within it; even strokes
  // rise, odd ones fall. With 2 blinks there are 5 strokes, so phase 0.35 gives x = 1.75, stroke 1
  // falling, value 0.25.
  const float x = phase * static_cast<float>(strokes);
  const float k = std::floor(x);
  const float f = x - k;
  return (static_cast<int>(k) % 2 == 0) ? f : 1.0f - f;
}

}  // namespace ease_detail

[[gnu::always_inline]] inline float EvaluateEase(Ease ease, float t, float param) {
  using namespace ease_detail;
  // The clamp also keeps the square roots of the circular eases from going negative.
  if (t <= 0.0f) t = 0.0f;
  if (t >= 1.0f) t = 1.0f;
  switch (ease) {
    // Unset repeats the OutQuad formula by hand, so the assert stops the build if the default ease
    // is changed without this case.
    case Ease::Unset:
      static_assert(kDefaultEase == Ease::OutQuad, "Unset must follow the default ease");
      return PolyOut(t, 2);
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
      return PolyIn(t, 2);
    case Ease::OutQuad:
      return PolyOut(t, 2);
    case Ease::InOutQuad:
      return PolyInOut(t, 2);
    case Ease::InCubic:
      return PolyIn(t, 3);
    case Ease::OutCubic:
      return PolyOut(t, 3);
    case Ease::InOutCubic:
      return PolyInOut(t, 3);
    case Ease::InQuart:
      return PolyIn(t, 4);
    case Ease::OutQuart:
      return PolyOut(t, 4);
    case Ease::InOutQuart:
      return PolyInOut(t, 4);
    case Ease::InQuint:
      return PolyIn(t, 5);
    case Ease::OutQuint:
      return PolyOut(t, 5);
    case Ease::InOutQuint:
      return PolyInOut(t, 5);
    case Ease::InExpo:
      return ExpoIn(t);
    case Ease::OutExpo:
      return ExpoOut(t);
    case Ease::InOutExpo:
      return ExpoInOut(t);
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f) * 0.5f;
    case Ease::InElastic:
      return ElasticIn(t);
    case Ease::OutElastic:
      return ElasticOut(t);
    case Ease::InOutElastic:
      return ElasticInOut(t);
    case Ease::InBack: {
      // With the default overshoot the curve dips to about -0.1 near t = 0.42 before it rises. A
      // param of 0 leaves a plain cubic.
      const float c1 = param < 0.0f ? kDefaultBackOvershoot : param;
      return (c1 + 1.0f) * t * t * t - c1 * t * t;
    }
    case Ease::OutBack: {
      const float c1 = param < 0.0f ? kDefaultBackOvershoot : param;
      const float u = t - 1.0f;
      return 1.0f + (c1 + 1.0f) * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
      // The overshoot is enlarged because each half is drawn at half height. Both halves give 0.5
      // at t = 0.5 whatever c2 is.
      const float c2 = (param < 0.0f ? kDefaultBackOvershoot : param) * 1.525f;
      return t < 0.5f
                 ? (4.0f * t * t * ((c2 + 1.0f) * 2.0f * t - c2)) * 0.5f
                 : ((2.0f * t - 2.0f) * (2.0f * t - 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) +
                    2.0f) *
                       0.5f;
    }
    case Ease::InBounce:
      // OutBounce played backwards and upside down, so the small bounces come first.
      return 1.0f - BounceOut(1.0f - t);
    case Ease::OutBounce:
      return BounceOut(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * t)) * 0.5f
                      : (1.0f + BounceOut(2.0f * t - 1.0f)) * 0.5f;
    case Ease::Flash:
      return FlashWave(t, param);
    case Ease::InFlash:
      // Squaring the time makes the phase start slowly, so the blinks crowd towards the end;
      // OutFlash crowds them at the start.
      return FlashWave(PolyIn(t, 2), param);
    case Ease::OutFlash:
      return FlashWave(PolyOut(t, 2), param);
    case Ease::InOutFlash:
      return FlashWave(PolyInOut(t, 2), param);
  }
  // Reached only for a number that is not an enumerator; it then runs linearly.
  return t;
}

}  // namespace rw
