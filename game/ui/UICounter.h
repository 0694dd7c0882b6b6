// An integer shown with digit grouping that pulses up or down when it changes.
#pragma once

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/audio/AudioData.h"

namespace rw::game {

class TweenScale;

class UICounter : public Component {
 public:
  Ref<UIImage> icon;
  // Its object carries two TweenScale: the first pulses increases, the second decreases.
  Ref<UIText> text;
  DataRef<AudioData> audioAdd;

  void Awake() override;
  void Reflect(Fields& f) override;
  // "SetCount" and "AddCount", each with a whole-number argument, for scene wiring.
  void ReflectMethods(Methods& m) override;

  int Count() const { return count; }
  void SetCount(int v);
  // The same without the pulse or the sound: a count shown as it already was (a new scene).
  void SetCountSilently(int v);

  // Whether the engine's frame loop is running the game; outside it a count changes silently.
  static bool GameIsPlaying();

 private:
  Ref<TweenScale> tweenScale_up;
  Ref<TweenScale> tweenScale_Down;
  int count = 0;
};

}  // namespace rw::game
