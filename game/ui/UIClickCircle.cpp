// Replays the ring's fade and growth.
#include "game/ui/UIClickCircle.h"

#include "engine/core/Registry.h"

namespace rw::game {

// Both tweens are optional references, so a ring with only one of them still replays that one, and
// scene wiring reaches the same replay as "Show".
RW_REGISTER_COMPONENT(UIClickCircle);

void UIClickCircle::Reflect(Fields& f) {
  f("tweenAlpha", tweenAlpha);
  f("tweenScale", tweenScale);
}

void UIClickCircle::ReflectMethods(Methods& m) {
  m("Show", [this] { Show(); });
}

void UIClickCircle::Show() {
  if (TweenAlpha* a = tweenAlpha.Get()) a->ForceIn();
  if (TweenScale* s = tweenScale.Get()) s->ForceIn();
}

}  // namespace rw::game
