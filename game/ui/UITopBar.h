// The top bar: "LEVEL N" from the player's record, the player's coins, and plates that widen
// with their text so a long number never leaves its box.
#pragma once

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/UIText.h"
#include "game/ui/UICounter.h"

namespace rw::game {

class UITopBar : public Component {
 public:
  Ref<UIText> levelText;
  Ref<RectTransform> levelPlate;
  Ref<UICounter> coinCounter;
  Ref<RectTransform> coinPlate;
  // A plate is never narrower than its authored width, and is its text's width plus this.
  float levelPadding = 80.0f;
  float coinPadding = 140.0f;
  // The level plate stays centred until the widening coins come this close; then it moves left,
  // but not over `leftNeighbour` (the settings button).
  float gap = 16.0f;
  Ref<RectTransform> leftNeighbour;

  void Reflect(Fields& f) override;
  void Start() override;
  // Follows the record: a reset from the settings page shows at once.
  void Update() override;
  void LateUpdate() override;

  // Widens `plate` to hold `text` with `padding`, never below `minWidth`.
  static void FitPlate(RectTransform& plate, UIText& text, float minWidth, float padding);

 private:
  void Show();
  void KeepLevelClear();
  int shownLevel = -1;
  int shownCoins = -1;
  float levelMinWidth = -1.0f;
  float coinMinWidth = -1.0f;
  std::string fittedLevel, fittedCoins;
};

}  // namespace rw::game
