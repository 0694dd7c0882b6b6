// Machinery shared by the tween components: starting a property tween, the duration override,
// the commands authored scene events can call, and the per-axis write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

namespace rw::game {

// Supplied by a caller to replace a direction's authored duration, read once per tween.
using ExternalTimeDelegate = std::function<float()>;

inline float DurationOf(float authored, const ExternalTimeDelegate& external) {
  return external ? external() : authored;
}

// How one direction's tween is set up; members that skip a setting leave its flag clear.
struct TweenPlan {
  float duration = 0.0f;
  int32_t ease = static_cast<int32_t>(Ease::OutCubic);
  float delay = 0.0f;
  bool ignoreTimeScale = true;
  bool applyEase = true;
  bool applyDelay = true;
  bool applyTimeBasis = true;  // otherwise the library's default, scaled game time
};

// Starts a tween read through `get` (when the tween begins) toward `target`, writing through
// `set` and completing into `done`. The component is the target: if it is destroyed, the tween
// stops without calling back into it.
template <class V, class Get, class Set, class Done>
Tween StartTween(const Component& owner, Get&& get, Set&& set, V target, const TweenPlan& plan,
                 Done&& done) {
  Tween t = TweenManager::Main().To<V>(std::forward<Get>(get), std::forward<Set>(set), target,
                                       plan.duration);
  if (plan.applyEase) t.SetEase(plan.ease);
  if (plan.applyDelay) t.SetDelay(plan.delay);
  t.SetTimeBasis(plan.applyTimeBasis && plan.ignoreTimeScale ? TimeBasis::Unscaled
                                                             : TimeBasis::Scaled);
  t.SetTarget(owner);
  t.OnComplete(std::forward<Done>(done));
  return t;
}

// The same for a tween of `*current` itself.
template <class V, class Set, class Done>
Tween StartPropertyTween(const Component& owner, const V* current, V target, const TweenPlan& plan,
                         Set&& set, Done&& done) {
  return StartTween<V>(
      owner, [current] { return *current; }, std::forward<Set>(set), target, plan,
      std::forward<Done>(done));
}

// One direction's authored ease, delay and time basis, lasting `duration`.
template <class T>
TweenPlan PlanToward(const T& t, bool in, float duration) {
  TweenPlan plan;
  plan.duration = duration;
  plan.ease = in ? t.easeIn : t.easeOut;
  plan.delay = in ? t.delayIn : t.delayOut;
  plan.ignoreTimeScale = t.ignoreTimeScale;
  return plan;
}

// Duration sources: the time fields alone, or an ExternalTimeDelegate that overrides them.
template <class T>
float AuthoredTime(const T& t, bool in) {
  return in ? t.timeIn : t.timeOut;
}
template <class T>
float ExternalOrAuthoredTime(const T& t, bool in) {
  return in ? DurationOf(t.timeIn, t.externalTimeIn) : DurationOf(t.timeOut, t.externalTimeOut);
}

// Writes the flagged axes of `v` into `into`, as offsets from `origin()` when `relative`.
// `origin` is only called when needed, so a lazily captured origin is read at the right time.
template <int N, class Origin>
void WriteAxes(glm::vec<N, float>& into, const glm::vec<N, float>& v, const bool (&flags)[N],
               bool relative, Origin&& origin) {
  for (int i = 0; i < N; ++i) {
    if (!flags[i]) continue;
    into[i] = relative ? origin()[i] + v[i] : v[i];
  }
}

// Reads an authored easing number, refusing numbers that name no curve (file and field named).
inline void ReflectEase(Fields& f, const char* name, int32_t& ease) {
  f(name, ease);
  if (f.Reading() && (ease < 0 || ease > static_cast<int32_t>(Ease::InOutFlash))) {
    f.Context().Fail(f.Pointer() + "/" + name,
                     "expected an ease number from 0 to 35, got " + std::to_string(ease));
  }
}

// The run every value tween's authored fields open with, in this order. Easing numbers that
// name no curve are refused.
template <class T>
void ReflectEnds(Fields& f, T& t) {
  f("valueIn", t.valueIn)("valueOut", t.valueOut)("timeIn", t.timeIn)("timeOut", t.timeOut);
  ReflectEase(f, "easeIn", t.easeIn);
  ReflectEase(f, "easeOut", t.easeOut);
  f("delayIn", t.delayIn)("delayOut", t.delayOut);
}

// The run every tween's authored fields close with.
template <class T>
void ReflectEventsAndState(Fields& f, T& t) {
  f("onInComplete", t.onInComplete)("onOutComplete", t.onOutComplete)("state", t.state);
}

inline void DestroyOwner(Component& c) {
  c.GetScene().Destroy(&c.Owner());
}

// The usual out-completion options: destruction is requested first, then the object deactivated.
template <class T>
void DestroyOrDeactivateWhenOut(T& t) {
  if (t.destroyWhenOut) DestroyOwner(t);
  if (t.disactiveWhenOut) t.Owner().SetActive(false);
}

// Reads a bool argument of an authored method call; anything else is reported and ignored.
inline bool BoolArg(const nlohmann::json& arg, const Component& c, const char* method, bool* out) {
  if (arg.is_boolean()) {
    *out = arg.get<bool>();
    return true;
  }
  log::warn("{} on \"{}\": {} needs a bool \"arg\", got {}", c.TypeName(), c.Owner().Name(), method,
            arg.dump());
  return false;
}

// Out when in, else In: each through the member's own (for Tweenable, virtual) commands.
template <class T>
void SwitchState(T& t) {
  if (t.State())
    t.Out();
  else
    t.In();
}

// The commands every tween component offers to authored scene events.
template <class T>
void AddTweenCommands(Methods& m, T& self) {
  m("In", [&self] { self.In(); });
  m("Out", [&self] { self.Out(); });
  m("ForceIn", [&self] { self.ForceIn(); });
  m("ForceOut", [&self] { self.ForceOut(); });
  m.template Arg<bool>("SetState", [&self](bool v) { self.SetState(v); });
  m.template Arg<bool>("ForceSetState", [&self](bool v) { self.ForceSetState(v); });
  if constexpr (requires { self.Switch(); }) m("Switch", [&self] { self.Switch(); });
  // The durations are public properties where the member has them: "TimeIn" finds SetTimeIn.
  if constexpr (requires {
                  self.SetTimeIn(0.f);
                  self.SetTimeOut(0.f);
                }) {
    m.template Arg<float>("SetTimeIn", [&self](float v) { self.SetTimeIn(v); });
    m.template Arg<float>("SetTimeOut", [&self](float v) { self.SetTimeOut(v); });
  }
}

}  // namespace rw::game
