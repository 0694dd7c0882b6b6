// The success page's coins: "+ 690" for the won level, and the player's total counting up to
// its new value.
#pragma once

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIText.h"
#include "game/audio/AudioData.h"

namespace rw::game {

class UICoinReward : public Component {
 public:
  Ref<UIText> totalText;
  Ref<UIText> gainText;
  // Holds the icon, the total and the gain side by side, and widens with them.
  Ref<RectTransform> plate;
  // The room the plate keeps besides the two texts (the icon, the gap between, the edges).
  float padding = 200.0f;
  // Seconds of real time the count takes, after `delay`.
  float delay = 0.3f;
  float countTime = 1.0f;
  DataRef<AudioData> audioCount;

  void Reflect(Fields& f) override;
  // "Play": shows the last win's coins and counts them in (bound to the page's coming in).
  void ReflectMethods(Methods& m) override;
  void Start() override;

  void Play();
  int Shown() const { return shown; }

 private:
  Routine Count(int from, int to);
  void ShowTotal(int value);
  void Fit();
  int shown = 0;
  float minWidth = -1.0f;
};

}  // namespace rw::game
