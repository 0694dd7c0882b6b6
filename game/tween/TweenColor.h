// Tints an interface text, world-space text or image with a whole colour on command.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/tween/SnappingTween.h"
#include "game/tween/Tweenable.h"

namespace rw::game {

class TweenColor : public SnappingTween<TweenColor, Tweenable> {
 public:
  Color valueIn{1, 1, 1, 1};
  Color valueOut{0.5f, 0.5f, 0.5f, 1};
  float timeIn = 1;
  float timeOut = 1;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  float delayIn = 0;
  float delayOut = 0;
  StartStateType startState = StartStateType::None;
  bool activeWhenIn = false;
  bool triggerOutWhenInComplete = false;
  bool destroyWhenOut = false;
  bool disactiveWhenOut = false;
  bool ignoreTimeScale = true;
  SceneEvent onInComplete;
  SceneEvent onOutComplete;
  bool state = false;

  void Start() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  // State, In, Out, ForceIn, ForceOut and ForceSetState: SnappingTween.
  void SetState(bool value) override;
  void SetValue(const Color& v);
  void Switch() { SwitchState(*this); }
  // Show one end's colour without touching state or a running tween.
  void SetValueIn() { SetValue(valueIn); }
  void SetValueOut() { SetValue(valueOut); }

  const Tween& CurrentTween() const { return tween; }

 private:
  friend class SnappingTween<TweenColor, Tweenable>;

  void OnInComplete();
  void OnOutComplete();

  Ref<UIText> text;
  Ref<TextMesh> textMesh;
  Ref<UIImage> image;
  Tween tween;
  Color curValue{0, 0, 0, 0};
};

}  // namespace rw::game
