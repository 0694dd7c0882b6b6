// UIHealthBar: the trail takes the old value and fades, a drop pulses the marker, the bar moves.
#include "game/ui/UIHealthBar.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Methods.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenScale.h"

namespace rw::game {

// Drives a main slider, a trailing slider and the marker's tweens from one stored value. SetValue
// works in a fixed order: refuse NaN, give the trail the old value and restart its fade, pulse the
// marker on a drop, then store and show the new value. The parts come from lookups made on demand,
// and a missing part just skips its effect.
RW_REGISTER_COMPONENT(UIHealthBar);

namespace {
template <class T>
T* Cached(Ref<T>& ref, const SceneObject* from) {
  // A lookup that finds nothing leaves the reference empty, so it is repeated on the next call.
  if (!ref && from) ref.Reset(from->GetComponent<T>());
  return ref.Get();
}
}  // namespace

void UIHealthBar::Reflect(Fields& f) {
  f("marker", marker)("sliderWhite", sliderWhite);
}

void UIHealthBar::ReflectMethods(Methods& m) {
  m.Arg<float>("SetValue", [this](float v) { SetValue(v); });
}

Slider* UIHealthBar::GetSlider() {
  return Cached(slider, &Owner());
}

TweenScale* UIHealthBar::Marker_TweenScale() {
  return Cached(marker_tweenScale, marker ? &marker->Owner() : nullptr);
}

TweenColor* UIHealthBar::Marker_TweenColor() {
  return Cached(marker_tweenColor, marker ? &marker->Owner() : nullptr);
}

TweenAlpha* UIHealthBar::SliderWhite_TweenAlpha() {
  return Cached(sliderWhite_tweenAlpha, sliderWhite ? &sliderWhite->Owner() : nullptr);
}

void UIHealthBar::SetValue(float v) {
  // std::clamp passes a NaN through; once stored, it would make the next v < old false and hide a
  // drop.
  if (std::isnan(v)) {
    log::warn("UIHealthBar on \"{}\": ignoring a NaN value; the bar stays at {}", Owner().Name(),
              value);
    return;
  }
  // Must be read before value is overwritten: going from 0.8 to 0.5 leaves the trail at 0.8.
  const float old = value;
  if (Slider* white = sliderWhite.Get()) white->SetValue(old);
  if (TweenAlpha* fade = SliderWhite_TweenAlpha()) fade->ForceIn();
  if (v < old) {
    if (TweenScale* pulse = Marker_TweenScale()) pulse->ForceIn();
    if (TweenColor* flash = Marker_TweenColor()) flash->ForceIn();
  }
  value = std::clamp(v, 0.0f, 1.0f);
  if (Slider* main = GetSlider()) main->SetValue(v);
}

}  // namespace rw::game
