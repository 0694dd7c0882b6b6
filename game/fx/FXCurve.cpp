// The curve effects' common cycle.
#include "game/fx/FXCurve.h"

#include "engine/core/Time.h"

namespace rw::game {

void FXCurve::ReflectCurve(Fields& f) {
  f("curve", curve);
  f("duration", duration);
  f("loop", loop);
}

void FXCurve::Start() {
  curValue = curve.Evaluate(0.0f);
  Apply();
}

void FXCurve::Update() {
  if (timer < duration) {
    timer += Time::DeltaTime();
  } else if (loop) {
    // The time past the end is dropped: a wrap shows the curve's start for one frame.
    timer = 0.0f;
  } else {
    timer = duration;
    OnHoldAtEnd();
  }
  // A zero duration stands at the end at once instead of dividing by zero.
  curValue = curve.Evaluate(duration > 0.0f ? timer / duration : 1.0f);
  Apply();
}

}  // namespace rw::game
