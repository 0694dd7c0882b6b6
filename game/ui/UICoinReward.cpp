// UICoinReward: the count from the coins before the win to the coins after it.
#include "game/ui/UICoinReward.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/data/PlayerProgress.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

RW_REGISTER_COMPONENT(UICoinReward);

void UICoinReward::Reflect(Fields& f) {
  f("totalText", totalText);
  f("gainText", gainText);
  f("plate", plate);
  f("padding", padding);
  f("delay", delay);
  f("countTime", countTime);
  f("audioCount", audioCount);
}

void UICoinReward::ReflectMethods(Methods& m) {
  m("Play", [this] { Play(); });
}

void UICoinReward::Start() {
  if (RectTransform* p = plate.Get(); p && minWidth < 0) minWidth = p->sizeDelta.x;
}

void UICoinReward::ShowTotal(int value) {
  shown = value;
  if (UIText* t = totalText.Get()) t->SetText(TextUtils::Comma(value));
}

// Each text's box takes the text's width, the total's at its final value so nothing moves as it
// counts; the plate takes both and the padding.
void UICoinReward::Fit() {
  float texts = 0.0f;
  for (UIText* t : {totalText.Get(), gainText.Get()}) {
    RectTransform* rect = t ? t->Owner().GetRectTransform() : nullptr;
    if (!rect) continue;
    const float w = t->PreferredSize().x + 8.0f;
    rect->sizeDelta.x = w;
    texts += w;
  }
  if (RectTransform* p = plate.Get()) {
    if (minWidth < 0) minWidth = p->sizeDelta.x;
    p->sizeDelta.x = std::max(minWidth, texts + padding);
  }
}

void UICoinReward::Play() {
  const PlayerProgress::Reward& reward = PlayerProgress::LastReward();
  const int before = reward.valid ? reward.coinsBefore : PlayerProgress::Coins();
  const int gained = reward.valid ? reward.gained : 0;
  if (UIText* g = gainText.Get()) g->SetText("+ " + TextUtils::Comma(gained));
  ShowTotal(before + gained);
  Fit();
  ShowTotal(before);
  Trace::Emit("coins", {{"before", before}, {"gained", gained}});
  StopAllRoutines();
  StartRoutine(Count(before, before + gained));
}

Routine UICoinReward::Count(int from, int to) {
  co_await WaitRealtime(delay);
  const double start = Time::UnscaledNow();
  const double length = std::max(0.01, static_cast<double>(countTime));
  if (audioCount && to != from) audioCount->Play();
  for (;;) {
    const double t = std::min(1.0, (Time::UnscaledNow() - start) / length);
    // Quick at first, settling on the total.
    const double eased = 1.0 - (1.0 - t) * (1.0 - t);
    const int value = from + static_cast<int>(std::lround((to - from) * eased));
    if (value != shown) ShowTotal(value);
    if (t >= 1.0) break;
    co_await NextFrame();
  }
  ShowTotal(to);
  Trace::Emit("coins_counted", {{"total", to}});
}

}  // namespace rw::game
