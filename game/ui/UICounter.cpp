// UICounter: the pulses and sound of a change while playing, and the grouped digits.
#include "game/ui/UICounter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/app/EngineLoop.h"
#include "engine/content/Methods.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/tween/TweenScale.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

// Keeps an integer, mirrors it to a text and gives feedback when it moves. Scene wiring comes in
// through the reflected methods, which check the argument and end in SetCount. That compares the
// new value with the stored one, starts the matching tween and hands over to SetCountSilently,
// which writes both the count and the text. The tweens are found in Awake, so a change before it
// shows no pulse.
RW_REGISTER_COMPONENT(UICounter);

void UICounter::Reflect(Fields& f) {
  f("icon", icon)("text", text)("audioAdd", audioAdd);
}

void UICounter::ReflectMethods(Methods& m) {
  auto whole = [this](const char* method, const nlohmann::json& arg, int* out) {
    // Compared as long long before narrowing, so 3000000000 is refused instead of wrapping to a
    // negative int.
    if (arg.is_number_integer() && arg.get<long long>() >= std::numeric_limits<int>::min() &&
        arg.get<long long>() <= std::numeric_limits<int>::max()) {
      *out = arg.get<int>();
      return true;
    }
    log::error("UICounter on \"{}\": {} needs a whole number, got {}", Owner().Name(), method,
               arg.dump());
    return false;
  };
  m.WithArg("SetCount", [this, whole](const nlohmann::json& arg) {
    int v = 0;
    if (whole("SetCount", arg, &v)) SetCount(v);
  });
  m.WithArg("AddCount", [this, whole](const nlohmann::json& arg) {
    // A null argument keeps this step of 1; anything else must pass the whole-number check.
    int v = 1;
    if (!arg.is_null() && !whole("AddCount", arg, &v)) return;
    // Added in long long and clamped: at 2147483647 another +1 stays there instead of overflowing.
    const long long sum = static_cast<long long>(count) + v;
    SetCount(static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max())));
  });
}

void UICounter::Awake() {
  if (UIText* t = text.Get()) {
    const std::vector<TweenScale*> scales = t->Owner().GetComponents<TweenScale>();
    if (scales.size() > 0) tweenScale_up.Reset(scales[0]);
    if (scales.size() > 1) tweenScale_Down.Reset(scales[1]);
  }
}

bool UICounter::GameIsPlaying() {
  return EngineLoop::Current() != nullptr;
}

void UICounter::SetCount(int v) {
  if (GameIsPlaying()) {
    if (count < v) {
      if (TweenScale* up = tweenScale_up.Get()) up->ForceIn();
      if (audioAdd) audioAdd->Play();
    }
    if (v < count) {
      if (TweenScale* down = tweenScale_Down.Get()) down->ForceIn();
    }
  }
  // Comes after the comparisons, which need the old count; an equal value skips both pulses but
  // still rewrites the text.
  SetCountSilently(v);
}

void UICounter::SetCountSilently(int v) {
  count = v;
  if (UIText* t = text.Get()) t->SetText(TextUtils::Comma(v));
}

}  // namespace rw::game
