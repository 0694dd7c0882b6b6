// The commands of the tweens that snap to the far end before playing a path, and their start.
#pragma once

#include <type_traits>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

// `Self` supplies `state`, `valueIn`, `valueOut`, `curValue`, `SetValue`, `SetState`,
// `OnInComplete` and `OnOutComplete` (and befriends this class). `Base` is Component or Tweenable;
// with Tweenable these functions are its overrides, so every call among them still dispatches
// through the virtual operations.
template <class Self, class Base = Component>
class SnappingTween : public Base {
 public:
  bool State() const { return self().state; }

  // Plays out→in from its start, unless already in.
  void In() {
    if (self().state) return;
    self().SetValue(self().valueOut);
    self().SetState(true);
  }

  // Plays in→out from its start, unless already out.
  void Out() {
    if (!self().state) return;
    self().SetValue(self().valueIn);
    self().SetState(false);
  }

  void ForceIn() {
    ForceSetState(false);
    In();
  }

  void ForceOut() {
    ForceSetState(true);
    Out();
  }

  // Snaps without animation; a running tween is neither killed nor replaced.
  void ForceSetState(bool s) {
    self().state = s;
    self().SetValue(s ? self().valueIn : self().valueOut);
  }

 protected:
  // A tween from `curValue` toward the commanded end, completing into that end's handler.
  Tween StartToward(bool in, const TweenPlan& plan) {
    Self& s = self();
    using V = std::remove_cvref_t<decltype(s.curValue)>;
    auto set = [&s](V v) { s.SetValue(v); };
    if (in)
      return StartPropertyTween(s, &s.curValue, s.valueIn, plan, set, [&s] { s.OnInComplete(); });
    return StartPropertyTween(s, &s.curValue, s.valueOut, plan, set, [&s] { s.OnOutComplete(); });
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }
};

}  // namespace rw::game
