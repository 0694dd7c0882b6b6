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

// Starts a tween of `*current` (read when the tween begins) toward `target`, writing through
// `set` and completing into `done`. The component is the target: if it is destroyed, the tween
// stops without calling back into it.
template <class V, class Set, class Done>
Tween StartPropertyTween(const Component& owner, const V* current, V target, const TweenPlan& plan,
                         Set&& set, Done&& done) {
  Tween t = TweenManager::Main().To<V>([current] { return *current; }, std::forward<Set>(set),
                                       target, plan.duration);
  if (plan.applyEase) t.SetEase(plan.ease);
  if (plan.applyDelay) t.SetDelay(plan.delay);
  t.SetTimeBasis(plan.applyTimeBasis && plan.ignoreTimeScale ? TimeBasis::Unscaled
                                                             : TimeBasis::Scaled);
  t.SetTarget(owner);
  t.OnComplete(std::forward<Done>(done));
  return t;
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

inline void DestroyOwner(Component& c) {
  c.GetScene().Destroy(&c.Owner());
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

// The commands every tween component offers to authored scene events.
template <class T>
void AddTweenCommands(Methods& m, T& self) {
  m("In", [&self] { self.In(); });
  m("Out", [&self] { self.Out(); });
  m("ForceIn", [&self] { self.ForceIn(); });
  m("ForceOut", [&self] { self.ForceOut(); });
  m.WithArg("SetState", [&self](const nlohmann::json& arg) {
    bool v = false;
    if (BoolArg(arg, self, "SetState", &v)) self.SetState(v);
  });
  m.WithArg("ForceSetState", [&self](const nlohmann::json& arg) {
    bool v = false;
    if (BoolArg(arg, self, "ForceSetState", &v)) self.ForceSetState(v);
  });
  if constexpr (requires { self.Switch(); }) m("Switch", [&self] { self.Switch(); });
}

}  // namespace rw::game
