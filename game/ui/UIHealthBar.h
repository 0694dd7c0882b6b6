// A 0-to-1 bar on a slider, with a white trail that keeps the old value and a marker that
// pulses and flashes when the value drops.
#pragma once

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIImage.h"

namespace rw::game {

class TweenAlpha;
class TweenColor;
class TweenScale;

class UIHealthBar : public Component {
 public:
  Ref<UIImage> marker;
  Ref<Slider> sliderWhite;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  float Value() const { return value; }
  void SetValue(float v);

  // The parts it drives, looked up on first use and again if one was destroyed.
  Slider* GetSlider();
  TweenScale* Marker_TweenScale();
  TweenColor* Marker_TweenColor();
  TweenAlpha* SliderWhite_TweenAlpha();

 private:
  Ref<Slider> slider;
  Ref<TweenScale> marker_tweenScale;
  Ref<TweenColor> marker_tweenColor;
  Ref<TweenAlpha> sliderWhite_tweenAlpha;
  float value = 1.0f;
};

}  // namespace rw::game
