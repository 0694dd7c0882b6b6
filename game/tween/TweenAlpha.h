// Fades the first drawable found on its object (group, image, sprite, text) on command.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/tween/SnappingTween.h"
#include "game/tween/Tweenable.h"

namespace rw::game {

class TweenAlpha : public SnappingTween<TweenAlpha, Tweenable> {
 public:
  float valueIn = 1;
  float valueOut = 0;
  float timeIn = 1;
  float timeOut = 1;
  int32_t easeIn = 9;
  int32_t easeOut = 9;
  float delayIn = 0;
  float delayOut = 0;
  bool multiplier = false;
  StartStateType startState = StartStateType::None;
  bool activeWhenIn = false;
  bool disactiveWhenOut = false;
  bool triggerOutWhenInComplete = false;
  bool destroyWhenOut = false;
  bool ignoreTimeScale = true;
  SceneEvent onInComplete;
  SceneEvent onOutComplete;
  bool state = false;

  void Awake() override;
  void Start() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  // State, In, Out, ForceIn, ForceOut and ForceSetState: SnappingTween.
  void SetState(bool value) override;
  void SetValue(float v);
  void Switch() { SwitchState(*this); }

  const Tween& CurrentTween() const { return tween; }
  float OriginValue() const { return originValue; }

 private:
  friend class SnappingTween<TweenAlpha, Tweenable>;

  // The transparency of the first target present, or false when there is none.
  bool ReadAlpha(float* out);
  void OnInComplete();
  void OnOutComplete();

  Ref<CanvasGroup> canvasGroup;
  Ref<UIImage> image;
  Ref<SpriteRenderer> spriteRenderer;
  Ref<UIText> text;
  Ref<TextMesh> textMesh;
  Tween tween;
  float originValue = 0;
  float curValue = 0;
};

}  // namespace rw::game
