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
  m.WithArg("SetCount", [this](const nlohmann::json& arg) {
    if (!arg.is_number_integer() || arg.get<long long>() < std::numeric_limits<int>::min() ||
        arg.get<long long>() > std::numeric_limits<int>::max()) {
      log::error("UILifeCounter on \"{}\": SetCount needs a whole number, got {}", Owner().Name(),
                 arg.dump());
      return;
    }
    SetCount(arg.get<int>());
  });
}

void UILifeCounter::SetCount(int v) {
  if (v < count) {
    if (TweenScale* pulse = icon.Get()) pulse->ForceIn();
  }
  count = v;
  if (UIText* t = text.Get()) t->SetText(std::to_string(v));
}

}  // namespace rw::game
