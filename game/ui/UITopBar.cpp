// UITopBar: the level number and coins of the player's record, on plates that fit them.
#include "game/ui/UITopBar.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "game/data/PlayerProgress.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

// Shows the level number and coins and keeps their two plates from colliding. Update compares the
// record with the values last shown and calls Show on a difference. LateUpdate then fits each
// plate whose text has changed and moves the level plate clear of the coins. Start must read the
// authored plate widths before any fitting, since they serve as the minimum widths.
RW_REGISTER_COMPONENT(UITopBar);

void UITopBar::Reflect(Fields& f) {
  f("levelText", levelText);
  f("levelPlate", levelPlate);
  f("coinCounter", coinCounter);
  f("coinPlate", coinPlate);
  f("levelPadding", levelPadding);
  f("coinPadding", coinPadding);
  f("gap", gap);
  f("leftNeighbour", leftNeighbour);
}

void UITopBar::Start() {
  if (RectTransform* p = levelPlate.Get()) levelMinWidth = p->sizeDelta.x;
  if (RectTransform* p = coinPlate.Get()) coinMinWidth = p->sizeDelta.x;
  Show();
}

void UITopBar::Update() {
  if (PlayerProgress::LevelNumber() != shownLevel || PlayerProgress::Coins() != shownCoins) Show();
}

void UITopBar::Show() {
  shownLevel = PlayerProgress::LevelNumber();
  shownCoins = PlayerProgress::Coins();
  if (UIText* t = levelText.Get())
    t->SetText(TextUtils::LocUpper("level") + " " + std::to_string(shownLevel));
  if (UICounter* c = coinCounter.Get()) c->SetCountSilently(shownCoins);
  Trace::Emit("top_bar", {{"level", levelText ? levelText->Text() : std::string()},
                          {"coins", coinCounter && coinCounter->text ? coinCounter->text->Text()
                                                                     : std::string()}});
}

void UITopBar::FitPlate(RectTransform& plate, UIText& text, float minWidth, float padding) {
  // With a minimum of 200 and padding of 80, a text 150 wide gives 230, while one 100 wide gives
  // 200. A plate therefore narrows again when its text gets shorter.
  const float want = std::max(minWidth, text.PreferredSize().x + padding);
  if (plate.sizeDelta.x != want) plate.sizeDelta.x = want;
}

void UITopBar::LateUpdate() {
  // Measuring lays the text out: only when it changed.
  UIText* level = levelText.Get();
  if (RectTransform* p = levelPlate.Get(); p && level && level->Text() != fittedLevel) {
    fittedLevel = level->Text();
    FitPlate(*p, *level, levelMinWidth, levelPadding);
  }
  UIText* coins = coinCounter ? coinCounter->text.Get() : nullptr;
  if (RectTransform* p = coinPlate.Get(); p && coins && coins->Text() != fittedCoins) {
    fittedCoins = coins->Text();
    FitPlate(*p, *coins, coinMinWidth, coinPadding);
  }
  // Runs even when no text changed, because the bar may not have been laid out on earlier frames.
  KeepLevelClear();
}

void UITopBar::KeepLevelClear() {
  RectTransform* level = levelPlate.Get();
  RectTransform* coins = coinPlate.Get();
  const RectTransform* bar = Owner().GetRectTransform();
  if (!level || !coins || !bar || bar->worldRect.size.x <= 0.0f) return;  // not laid out yet
  const float centre = bar->worldRect.Center().x;
  const float half = level->sizeDelta.x * 0.5f;
  // The coins' right edge stays put as the plate widens to the left.
  const float coinLeft = coins->worldRect.Max().x - coins->sizeDelta.x;
  // With the centre at 540, half 150, gap 16 and coinLeft 640, x is 640 - 16 - 150 - 540 = -66,
  // which puts the plate's right edge at 624. With coinLeft 740 the sum is 34, so x stays 0. The
  // left neighbour's limit is applied afterwards and wins if both cannot be met.
  float x = std::min(0.0f, coinLeft - gap - half - centre);
  if (const RectTransform* left = leftNeighbour.Get())
    x = std::max(x, left->worldRect.Max().x + gap + half - centre);
  if (level->anchoredPosition.x != x) level->anchoredPosition.x = x;
}

}  // namespace rw::game
