// The counter follows the value in whole money, and pulses only when that changes.
#include "game/gameplay/ToyPriceCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "game/gameplay/ToyCharacter.h"
#include "game/ui/UICounter.h"

namespace rw::game {

// Start settles which character to follow, and LateUpdate then polls its price, comparing the
// rounded amount with the last one sent.
RW_REGISTER_COMPONENT(ToyPriceCounter);

void ToyPriceCounter::Reflect(Fields& f) {
  f("player", player);
  f("counter", counter);
}

void ToyPriceCounter::Start() {
  if (!player) player.Reset(GetScene().FindFirst<ToyCharacter>());
}

void ToyPriceCounter::LateUpdate() {
  ToyCharacter* p = player.Get();
  UICounter* c = counter.Get();
  if (!p || !c) return;
  const float v = p->TotalPrice();
  // The clamp keeps the rounded value within int, and NaN or infinity counts as 0; 12.5 gives 13.
  const int whole = std::isfinite(v) ? static_cast<int>(std::lround(std::clamp(v, -2.0e9f, 2.0e9f))) : 0;
  // Without first_, an opening amount of 0 would match shown_'s initial 0 and never be sent.
  if (first_ || whole != shown_) {
    shown_ = whole;
    first_ = false;
    c->SetCount(whole);
  }
}

}  // namespace rw::game
