// UILifeCounter: the pulse on a lost life and the plain decimal count.
#include "game/ui/UILifeCounter.h"

#include <limits>
#include <string>

#include "engine/content/Methods.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/tween/TweenScale.h"

namespace rw::game {

RW_REGISTER_COMPONENT(UILifeCounter);

void UILifeCounter::Reflect(Fields& f) {
  f("text", text)("icon", icon);
}

void UILifeCounter::ReflectMethods(Methods& m) {
  m.Arg<int>("SetCount", [this](int v) { SetCount(v); });
}

void UILifeCounter::SetCount(int v) {
  if (v < count) {
    if (TweenScale* pulse = icon.Get()) pulse->ForceIn();
  }
  count = v;
  if (UIText* t = text.Get()) t->SetText(std::to_string(v));
}

}  // namespace rw::game
