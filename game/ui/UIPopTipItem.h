// One pop tip on screen: its text and the three tween components that move it along the path.
#pragma once

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/UIText.h"
#include "game/audio/AudioData.h"
#include "game/ui/UIPopTip.h"

namespace rw::game {

class TweenAlpha;
class TweenScale;
class TweenPosition;

class UIPopTipItem : public Component {
 public:
  Ref<UIText> text;
  DataRef<AudioData> audioIn;
  int step = 0;
  bool isActive = false;
  // The widest the tip may be, in its own units (before the path's scale); 0 leaves the tip as
  // authored. Within it the tip takes the size of its text plus the padding on each side, and
  // a text too wide for it is set smaller.
  float maxWidth = 0.0f;
  glm::vec2 padding{60.0f, 24.0f};

  void Awake() override;
  void Update() override;
  void Reflect(Fields& f) override;

  // Each write stores the field and rebuilds the text.
  virtual const PopTipPayload& Value() const { return value; }
  virtual void SetValue(PopTipPayload v);
  virtual PopTipType Type() const { return type; }
  virtual void SetType(PopTipType t);

  // Snaps to the start of the path without animation.
  void Reset();
  // Tweens from the look of the current step to that of the next.
  void Step();
  // Fades to nothing and shrinks to half from where it rests.
  void Out();
  void UpdateContent();
  // Sizes the tip (and the ribbon stretched over it) to its text, shrinking the text to
  // `maxWidth` when it is wider. `fontSize` is the size asked for, not a size fitted earlier.
  void FitText(float fontSize);

  float StayTimer() const { return stayTimer; }

 protected:
  PopTipPayload value;

 private:
  UIPopTip* PopTip();
  bool Ready();

  Ref<UIPopTip> popTip;
  Ref<TweenAlpha> tweenAlpha;
  Ref<TweenScale> tweenScale;
  Ref<TweenPosition> tweenPosition;
  float stayTimer = 0.0f;
  PopTipType type = PopTipType::None;
};

}  // namespace rw::game
