// The tweening library: pooled value tweens and sequences, stepped once a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

namespace rw {

class TweenManager;

enum class TimeBasis : uint8_t { Scaled, Unscaled };

using TweenCallback = InlineFunction<void(), 48>;
using TweenAliveCheck = InlineFunction<bool(), 32>;

// A tween's own value work: `Begin` reads the start when the delay has elapsed, `Apply` writes the
// value at eased progress (raw progress is given for curves that ignore the ease, like punches).
struct TweenDriverOps {
  void (*begin)(void* self);
  void (*apply)(void* self, float eased, float raw);
  void (*destroy)(void* self);
};

inline constexpr std::size_t kTweenDriverBytes = 112;
inline constexpr std::size_t kSmallDriverBytes = 24;

// A light, copyable handle (manager, slot index, generation). A stale handle reads as inactive
// and every operation on it does nothing, so it is always safe to kill.
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  Tween& SetEase(Ease ease, float param = -1.0f);
  Tween& SetEase(int32_t authoredEase) { return SetEase(EaseFromInt(authoredEase)); }
  Tween& SetDelay(float seconds);
  Tween& SetTimeBasis(TimeBasis basis);
  Tween& SetIgnoreTimeScale(bool ignore) {
    return SetTimeBasis(ignore ? TimeBasis::Unscaled : TimeBasis::Scaled);
  }
  Tween& OnComplete(TweenCallback callback);
  // The object the tween animates: `key` groups tweens for KillTarget/CompleteTarget and `alive`
  // says whether it still exists. Once it reports false the tween dies without touching it.
  Tween& SetTarget(const void* key, TweenAliveCheck alive = {});
  // A scene object, transform or component: the tween dies with it.
  Tween& SetTarget(const Object& target) {
    return SetTarget(TargetKey(target), [token = target.Token()] { return token->alive; });
  }
  static const void* TargetKey(const Object& target) { return static_cast<const void*>(&target); }

  // Ends the tween now; with `complete` it first jumps to the end and runs its callbacks.
  void Kill(bool complete = false);
  // Jumps to the end and ends the tween; without callbacks a sequence's inner ones are skipped too.
  void Complete(bool withCallbacks = true);

  float Duration() const;
  float Elapsed() const;

  TweenManager* Manager() const { return manager_; }
  uint32_t Index() const { return index_; }
  uint32_t Generation() const { return generation_; }

  bool operator==(const Tween&) const = default;

 protected:
  friend class TweenManager;
  Tween(TweenManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// A timeline of tweens and callbacks. Tweens put in a sequence are driven by it and no longer run
// on their own; their delays count as part of their span.
class Sequence : public Tween {
 public:
  Sequence() = default;

  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);  // starts with the item appended or joined last
  Sequence& Insert(float time, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(float time, TweenCallback callback);

 private:
  friend class TweenManager;
  Sequence(TweenManager* manager, uint32_t index, uint32_t generation)
      : Tween(manager, index, generation) {}
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The process-wide manager that the frame loop steps (see TweenSystem).
  static TweenManager& Main();

  // Tweens a value from what `get` returns when the tween starts to `end`; `set` receives every
  // step. T is float, glm::vec2, glm::vec3 or glm::vec4.
  template <class T, class Get, class Set>
  Tween To(Get&& get, Set&& set, T end, float duration);

  // A tween with its own value work (see TweenDriverOps); the transform tweens are built on it.
  template <class Driver>
  Tween Custom(Driver&& driver, float duration);

  Sequence NewSequence();

  // Advances every tween by the delta of its time basis and runs completions.
  void Step(float scaledDelta, float unscaledDelta);

  // Every running tween or sequence whose target key is `key`. Returns how many were affected.
  int KillTarget(const void* key, bool complete = false);
  int CompleteTarget(const void* key, bool withCallbacks = true);
  int KillTarget(const Object& target, bool complete = false) {
    return KillTarget(Tween::TargetKey(target), complete);
  }
  int CompleteTarget(const Object& target, bool withCallbacks = true) {
    return CompleteTarget(Tween::TargetKey(target), withCallbacks);
  }
  void KillAll();

  // Running top-level tweens and sequences (not counting tweens inside sequences).
  int ActiveCount() const;
  // Slots ever made; a steady game keeps this flat.
  std::size_t Capacity() const { return pages_.size() * kPageSize; }
  // Grows the pool ahead of time so later creation never allocates.
  void Reserve(std::size_t tweens);

 private:
  friend class Tween;
  friend class Sequence;

  static constexpr std::size_t kPageSize = 1024;

  enum Flags : uint8_t {
    kUsed = 1,
    kBegun = 2,
    kNested = 4,
    kIsSequence = 8,
    kBusy = 16,
    kPendingRelease = 32,
    kHasTarget = 64,
    kCompleteRequested = 128,
  };

  struct SeqItem {
    float at = 0.0f;
    uint32_t index = 0;  // tween slot, when not a callback
    uint32_t generation = 0;
    bool isCallback = false;
    bool done = false;
    TweenCallback callback;
  };

  // What one step of a plain tween reads, packed in one cache line; small drivers live here too.
  struct alignas(64) Slot {
    float elapsed = 0.0f;
    float invDuration = 0.0f;  // 0 for an instant tween; the duration itself is cold
    float delay = 0.0f;
    float easeParam = -1.0f;
    uint32_t generation = 1;
    uint8_t flags = 0;
    uint8_t ease = static_cast<uint8_t>(kDefaultEase);
    TimeBasis basis = TimeBasis::Scaled;
    uint8_t spare = 0;
    const TweenDriverOps* ops = nullptr;
    void* driver = nullptr;  // into `small` or into the cold record
    alignas(8) unsigned char small[kSmallDriverBytes];
  };

  struct Cold {
    alignas(16) unsigned char driver[kTweenDriverBytes];
    float duration = 0.0f;
    TweenCallback onComplete;
    const void* targetKey = nullptr;
    TweenAliveCheck targetAlive;
    std::vector<SeqItem> items;  // keeps its capacity across reuse
    float lastAppendAt = 0.0f;
    bool completeFires = true;
  };

  struct Entry {
    Slot* slot;  // pages never move, so the stepper can skip the index arithmetic
    uint32_t index;
    uint32_t generation;
  };

  Slot& At(uint32_t index) { return pages_[index / kPageSize][index % kPageSize]; }
  const Slot& At(uint32_t index) const { return pages_[index / kPageSize][index % kPageSize]; }
  Cold& ColdAt(uint32_t index) { return coldPages_[index / kPageSize][index % kPageSize]; }
  Slot* Resolve(uint32_t index, uint32_t generation);
  const Slot* Resolve(uint32_t index, uint32_t generation) const;

  uint32_t Acquire(bool sequence = false);
  void PushActive(uint32_t index);
  void Release(uint32_t index);
  void KillSlot(uint32_t index, bool complete);
  void CompleteSlot(uint32_t index, bool withCallbacks);
  bool TargetDead(uint32_t index);

  // Move a tween or sequence to `time` since it was placed (its delay included) and run what it
  // passes; `forceEnd` jumps to the end. Return false once it has ended or died.
  bool GotoAny(uint32_t index, float time, bool fire, bool forceEnd);
  bool RunTween(uint32_t index, float time, bool fire, bool forceEnd);
  bool RunSequence(uint32_t index, float time, bool fire, bool forceEnd);
  bool Begin(uint32_t index);
  bool Unbusy(uint32_t index);
  // Carries out a kill or completion asked for while the slot was busy; false if it ended.
  bool Settle(uint32_t index);
  void SortItems(uint32_t index);
  void Finish(uint32_t index, bool fireCallback);
  void Nest(uint32_t seqIndex, uint32_t seqGeneration, float at, Tween tween);
  void AddCallback(uint32_t seqIndex, uint32_t seqGeneration, float at, TweenCallback cb);
  void Compact();
  void SetDuration(uint32_t index, float seconds);
  float DurationOf(uint32_t index) { return ColdAt(index).duration; }

  std::vector<std::unique_ptr<Slot[]>> pages_;
  std::vector<std::unique_ptr<Cold[]>> coldPages_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> freeSequences_;
  std::vector<Entry> active_;
  std::size_t tombstones_ = 0;
  int stepDepth_ = 0;
};

namespace tween_detail {

template <class T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
                                   std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;

template <class T, class Get, class Set>
struct ValueDriver {
  Get get;
  Set set;
  T from{};
  T to{};

  void Begin() { from = get(); }
  void Apply(float eased, float) { set(from + (to - from) * eased); }
};

template <class Driver>
struct DriverTable {
  static void Begin(void* self) { static_cast<Driver*>(self)->Begin(); }
  static void Apply(void* self, float eased, float raw) {
    static_cast<Driver*>(self)->Apply(eased, raw);
  }
  static void Destroy(void* self) { static_cast<Driver*>(self)->~Driver(); }
  static constexpr TweenDriverOps kOps{&Begin, &Apply, &Destroy};
};

}  // namespace tween_detail

template <class T, class Get, class Set>
Tween TweenManager::To(Get&& get, Set&& set, T end, float duration) {
  static_assert(tween_detail::kTweenable<T>, "tween a float, glm::vec2, glm::vec3 or glm::vec4");
  using Driver = tween_detail::ValueDriver<T, std::decay_t<Get>, std::decay_t<Set>>;
  return Custom(Driver{std::forward<Get>(get), std::forward<Set>(set), T{}, end}, duration);
}

template <class Driver>
Tween TweenManager::Custom(Driver&& driver, float duration) {
  using D = std::decay_t<Driver>;
  static_assert(sizeof(D) <= kTweenDriverBytes,
                "tween driver too large; capture pointers or references instead of values");
  static_assert(alignof(D) <= 16, "tween driver is over-aligned");
  const uint32_t index = Acquire();
  Slot& s = At(index);
  if constexpr (sizeof(D) <= kSmallDriverBytes && alignof(D) <= 8)
    s.driver = s.small;
  else
    s.driver = ColdAt(index).driver;
  ::new (s.driver) D(std::forward<Driver>(driver));
  s.ops = &tween_detail::DriverTable<D>::kOps;
  SetDuration(index, duration);
  PushActive(index);
  return Tween(this, index, s.generation);
}

}  // namespace rw
