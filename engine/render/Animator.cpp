// The procedural animator: state choice by bool parameters, cross-fades, and part poses.
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace rw {

// Blends procedural motion over the pose the parts had at binding. The first Advance binds each
// track to a part and records its rest pose; every Advance then moves the clock, picks the live
// state, shifts the weights towards it and calls Pose. Pose starts from the rest pose each time,
// so errors do not build up. states, trackParts_ and weights_ are matched by index, so states and
// their tracks must keep their size and order while bound_ is set.
RW_REGISTER_COMPONENT(Animator);

void Animator::Parameter::Reflect(Fields& f) {
  f("name", name);
  f("value", value);
}

void Animator::Track::Reflect(Fields& f) {
  f("path", path);
  f("position", position);
  f("rotation", rotation);
  f("positionOffset", positionOffset);
  f("rotationOffset", rotationOffset);
  f("wave", wave);
  f("phase", phase);
}

void Animator::State::Reflect(Fields& f) {
  f("name", name);
  f("whenTrue", whenTrue);
  f("whenFalse", whenFalse);
  f("frequency", frequency);
  f("tracks", tracks);
}

void Animator::Reflect(Fields& f) {
  f("parameters", parameters);
  f("states", states);
  f("speed", speed);
  f("crossFade", crossFade);
  f("useUnscaledTime", useUnscaledTime);
}

void Animator::Awake() {
  // Makes the next Advance bind again, taking whatever pose the parts hold then as the new rest
  // pose. time_ is not reset.
  bound_ = false;
}

bool Animator::HasParameter(std::string_view name) const {
  return std::any_of(parameters.begin(), parameters.end(),
                     [&](const Parameter& p) { return p.name == name; });
}

bool Animator::GetBool(std::string_view name) const {
  for (const Parameter& p : parameters) {
    if (p.name == name) return p.value;
  }
  return false;
}

void Animator::SetBool(std::string_view name, bool value) {
  // With duplicate names the first entry is the one written, the same one GetBool reads.
  for (Parameter& p : parameters) {
    if (p.name == name) {
      p.value = value;
      return;
    }
  }
  if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.emplace_back(name);
    log::warn("Animator on \"{}\" has no parameter \"{}\"", Owner().Name(), name);
  }
}

int Animator::LiveState() const {
  int live = -1;
  // No early exit, because a later match overrides an earlier one. With an unconditional state at
  // 0 and one needing "moving" at 1, the result is 1 while moving is true and 0 otherwise.
  for (size_t i = 0; i < states.size(); ++i) {
    const State& s = states[i];
    bool holds = true;
    for (const std::string& n : s.whenTrue) holds = holds && GetBool(n);
    for (const std::string& n : s.whenFalse) holds = holds && !GetBool(n);
    if (holds) live = int(i);
  }
  return live;
}

std::string_view Animator::CurrentState() const {
  const int live = LiveState();
  // The view points into the state's own name, so it lasts only as long as that string is
  // unchanged.
  return live < 0 ? std::string_view() : std::string_view(states[size_t(live)].name);
}

float Animator::StateWeight(std::string_view name) const {
  // weights_ is empty until the first Advance, and the second bound makes the result 0 until then.
  for (size_t i = 0; i < states.size() && i < weights_.size(); ++i) {
    if (states[i].name == name) return weights_[i];
  }
  return 0.0f;
}

int Animator::PartIndex(const std::string& path) {
  Transform* t = path.empty() ? &GetTransform() : GetTransform().FindPath(path);
  if (!t) {
    log::warn("Animator on \"{}\": no part \"{}\"", Owner().Name(), path);
    return -1;
  }
  // Tracks that reach the same transform share one part. Their motion then adds up in Pose; with
  // two entries the later write would replace the earlier one.
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (parts_[i].transform.Get() == t) return int(i);
  }
  parts_.push_back({Ref<Transform>(t), t->LocalPosition(), t->LocalRotation()});
  return int(parts_.size() - 1);
}

void Animator::Update() {
  Advance(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void Animator::Advance(float seconds) {
  if (!bound_) {
    // Bound on first play rather than on waking, so code-made animators get their fields first.
    bound_ = true;
    parts_.clear();
    trackParts_.clear();
    for (const State& s : states) {
      std::vector<int> idx;
      for (const Track& t : s.tracks) idx.push_back(PartIndex(t.path));
      trackParts_.push_back(std::move(idx));
    }
    weights_.assign(states.size(), 0.0f);
    const int live = LiveState();
    // The starting state gets full weight at once, so the first play does not fade in from the
    // rest pose.
    if (live >= 0) weights_[size_t(live)] = 1.0f;
  }
  const float dt = seconds * speed;
  time_ += dt;
  const int live = LiveState();
  // The share of a full fade covered by this call: 0.05 s with a crossFade of 0.2 gives 0.25, so
  // four such calls finish it. A negative speed runs the clock backwards, but abs keeps the fade
  // going forward. speed also scales the fade, so 2 halves its real duration.
  const float step = crossFade > 0.0f ? std::abs(dt) / crossFade : 1.0f;
  for (size_t i = 0; i < weights_.size(); ++i) {
    const float goal = int(i) == live ? 1.0f : 0.0f;
    // min and max stop the weight at its goal. With no live state every goal is 0 and the parts
    // settle back to rest.
    weights_[i] = goal > weights_[i] ? std::min(goal, weights_[i] + step)
                                     : std::max(goal, weights_[i] - step);
  }
  Pose();
}

void Animator::Pose() {
  constexpr float kTwoPi = 6.2831853f;
  std::vector<glm::vec3>& pos = scratchPos_;
  std::vector<glm::vec3>& rot = scratchRot_;
  pos.assign(parts_.size(), glm::vec3(0.0f));
  rot.assign(parts_.size(), glm::vec3(0.0f));
  for (size_t s = 0; s < states.size(); ++s) {
    const float w = weights_[s];
    if (w <= 0.0f) continue;
    const State& st = states[s];
    for (size_t k = 0; k < st.tracks.size(); ++k) {
      const int part = trackParts_[s][k];
      if (part < 0) continue;
      const Track& tr = st.tracks[k];
      // phase is added in cycles, after frequency. At time 0.25, frequency 2 and phase 0.25, cycle
      // is 0.75: the sine gives -1 and the bounce about 0.71.
      const float cycle = float(time_) * st.frequency + tr.phase;
      // A bounce is a run of hops that touch down once a cycle; a sine swings both ways.
      const float wave = tr.wave == Wave::Bounce ? std::abs(std::sin(cycle * kTwoPi * 0.5f))
                                                 : std::sin(cycle * kTwoPi);
      pos[size_t(part)] += (tr.position * wave + tr.positionOffset) * w;
      rot[size_t(part)] += (tr.rotation * wave + tr.rotationOffset) * w;
    }
  }
  // Parts with no active track are written too, which brings them back to rest once a state has
  // faded out.
  for (size_t i = 0; i < parts_.size(); ++i) {
    Transform* t = parts_[i].transform.Get();
    if (!t) continue;
    t->SetLocalPosition(parts_[i].restPosition + pos[i]);
    // Multiplying on the right turns the part about its own axes in the rest pose.
    t->SetLocalRotation(parts_[i].restRotation * QuatFromEuler(rot[i]));
  }
}

}  // namespace rw
