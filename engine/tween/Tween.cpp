// The tween pool: slots with generations, the active list, stepping, sequences, kill and complete.
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/tween/EaseCurves.h"

namespace rw {

// ---- Tween handle --------------------------------------------------------------------------

bool Tween::IsActive() const {
  // True from creation until release, so a tween still waiting out its delay counts as active.
  return manager_ && manager_->Resolve(index_, generation_) != nullptr;
}

Tween& Tween::SetEase(Ease ease, float param) {
  if (!manager_) return *this;
  if (auto* s = manager_->Resolve(index_, generation_)) {
    // Unset is replaced here, so the stored ease is a real curve. A running tween uses the new
    // ease from its next step.
    s->ease = static_cast<uint8_t>(ease == Ease::Unset ? kDefaultEase : ease);
    s->easeParam = param;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!manager_) return *this;
  if (auto* s = manager_->Resolve(index_, generation_)) s->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetTimeBasis(TimeBasis basis) {
  if (!manager_) return *this;
  // Only Step reads the basis, so it has no effect on a tween inside a sequence, which gets its
  // time from the sequence.
  if (auto* s = manager_->Resolve(index_, generation_)) s->basis = basis;
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  if (!manager_) return *this;
  if (manager_->Resolve(index_, generation_))
    manager_->ColdAt(index_).onComplete = std::move(callback);
  return *this;
}

// The key is what KillTarget and CompleteTarget search for; the check is what ends the tween when
// its target dies. Without a check the key still works for searching.
Tween& Tween::SetTarget(const void* key, TweenAliveCheck alive) {
  if (!manager_) return *this;
  if (auto* s = manager_->Resolve(index_, generation_)) {
    TweenManager::Cold& c = manager_->ColdAt(index_);
    c.targetKey = key;
    c.targetAlive = std::move(alive);
    // The flag mirrors the check in the hot slot, so Step can tell that there is no target without
    // loading the cold data.
    if (c.targetAlive)
      s->flags |= TweenManager::kHasTarget;
    else
      s->flags &= static_cast<uint8_t>(~TweenManager::kHasTarget);
  }
  return *this;
}

void Tween::Kill(bool complete) {
  if (!manager_) return;
  auto* s = manager_->Resolve(index_, generation_);
  if (!s || (s->flags & TweenManager::kNested)) return;  // a sequence drives its own tweens
  manager_->KillSlot(index_, complete);
}

void Tween::Complete(bool withCallbacks) {
  if (!manager_) return;
  auto* s = manager_->Resolve(index_, generation_);
  if (!s || (s->flags & TweenManager::kNested)) return;
  manager_->CompleteSlot(index_, withCallbacks);
}

// Leaves out the delay. For a sequence it is the end of the timeline as built so far.
float Tween::Duration() const {
  if (!manager_) return 0.0f;
  const auto* s = manager_->Resolve(index_, generation_);
  return s ? manager_->DurationOf(index_) : 0.0f;
}

// Counts from the start of the delay, not from the first movement.
float Tween::Elapsed() const {
  if (!manager_) return 0.0f;
  const auto* s = manager_->Resolve(index_, generation_);
  return s ? s->elapsed : 0.0f;
}

// ---- Sequence handle -----------------------------------------------------------------------

Sequence& Sequence::Append(Tween tween) {
  // The start is the current end of the timeline, remembered for Join. Appending A (1 s) and B (2
  // s) puts them at 0 and 1; joining C then starts it at 1 beside B, and the next Append starts at
  // 3 if C is no longer than B.
  if (manager_ && manager_->Resolve(index_, generation_)) {
    const float at = manager_->DurationOf(index_);
    manager_->ColdAt(index_).lastAppendAt = at;
    manager_->Nest(index_, generation_, at, tween);
  }
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (manager_ && manager_->Resolve(index_, generation_))
    manager_->Nest(index_, generation_, manager_->ColdAt(index_).lastAppendAt, tween);
  return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
  // Leaves lastAppendAt alone, so a later Join still pairs with the last appended tween.
  if (manager_) manager_->Nest(index_, generation_, time > 0.0f ? time : 0.0f, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // A gap is only a longer duration, with no item stored. The next Append starts after it, while
  // Join still goes back to the last appended tween.
  if (manager_ && manager_->Resolve(index_, generation_) && seconds > 0.0f)
    manager_->SetDuration(index_, manager_->DurationOf(index_) + seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  if (manager_ && manager_->Resolve(index_, generation_))
    manager_->AddCallback(index_, generation_, manager_->DurationOf(index_), std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
  if (manager_)
    manager_->AddCallback(index_, generation_, time > 0.0f ? time : 0.0f, std::move(callback));
  return *this;
}

// ---- Manager: pool -------------------------------------------------------------------------

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
  // Drivers are held as raw pointers with a type-erased destroy, so slots still in use must be
  // cleaned up by hand.
  for (auto& page : pages_)
    for (std::size_t i = 0; i < kPageSize; ++i)
      if (page[i].ops && page[i].driver) page[i].ops->destroy(page[i].driver);
}

TweenManager& TweenManager::Main() {
  static TweenManager manager;
  return manager;
}

// The gate for every handle. Release raises the slot's generation, so a handle made with
// generation 3 finds nothing once the slot is at 4, even if another tween lives there now. A slot
// waiting for release also counts as gone.
TweenManager::Slot* TweenManager::Resolve(uint32_t index, uint32_t generation) {
  if (index >= Capacity()) return nullptr;
  Slot& s = At(index);
  if (s.generation != generation || !(s.flags & kUsed) || (s.flags & kPendingRelease))
    return nullptr;
  return &s;
}

const TweenManager::Slot* TweenManager::Resolve(uint32_t index, uint32_t generation) const {
  return const_cast<TweenManager*>(this)->Resolve(index, generation);
}

void TweenManager::Reserve(std::size_t tweens) {
  while (Capacity() < tweens) {
    const auto base = static_cast<uint32_t>(Capacity());
    // Each page is its own allocation, so Slot and Cold references stay valid while the pool
    // grows. The active list and the running code hold such references across callbacks.
    pages_.push_back(std::make_unique<Slot[]>(kPageSize));
    coldPages_.push_back(std::make_unique<Cold[]>(kPageSize));
    // Either free list may end up holding all the slots, so both get full room and Release never
    // has to allocate.
    free_.reserve(Capacity());
    freeSequences_.reserve(Capacity());
    // Pushed in reverse so that the lowest index is taken first.
    for (uint32_t i = kPageSize; i-- > 0;) free_.push_back(base + i);
  }
  if (active_.capacity() < 2 * tweens) active_.reserve(2 * tweens);
}

uint32_t TweenManager::Acquire(bool sequence) {
  std::vector<uint32_t>* list = sequence ? &freeSequences_ : &free_;
  // Borrow from the other list before growing the pool. Release files the slot by what it was last
  // used for, so slots can change lists.
  if (list->empty()) list = sequence ? &free_ : &freeSequences_;
  if (list->empty()) {
    Reserve(Capacity() + kPageSize);
    list = &free_;
  }
  const uint32_t index = list->back();
  list->pop_back();
  Slot& s = At(index);
  s.elapsed = 0.0f;
  s.invDuration = 0.0f;
  s.delay = 0.0f;
  s.easeParam = -1.0f;
  s.ease = static_cast<uint8_t>(kDefaultEase);
  s.basis = TimeBasis::Scaled;
  // The generation is not reset with the rest: it must keep rising over the life of the slot, or
  // old handles would match again.
  s.flags = kUsed;
  s.ops = nullptr;
  s.driver = nullptr;
  Cold& c = ColdAt(index);
  c.duration = 0.0f;
  c.targetKey = nullptr;
  c.lastAppendAt = 0.0f;
  c.completeFires = true;
  return index;
}

void TweenManager::SetDuration(uint32_t index, float seconds) {
  const float d = seconds > 0.0f ? seconds : 0.0f;
  ColdAt(index).duration = d;
  // An inverse of 0 marks an instant tween and avoids dividing by zero; RunTween then takes
  // progress as 1. A duration of 0.25 stores 4.
  At(index).invDuration = d > 0.0f ? 1.0f / d : 0.0f;
}

void TweenManager::PushActive(uint32_t index) {
  // Sweep out dead entries before letting the list grow, but not during a step, since Step walks
  // the list by index.
  if (stepDepth_ == 0 && active_.size() == active_.capacity()) Compact();
  active_.push_back({&At(index), index, At(index).generation});
}

// Drops the entries of released and nested tweens and keeps the others in order. Step calls it
// when more than one entry in eight is dead: with 80 entries, from 11 dead ones.
void TweenManager::Compact() {
  tombstones_ = 0;
  std::erase_if(active_, [this](const Entry& e) {
    const Slot& s = At(e.index);
    return s.generation != e.generation || !(s.flags & kUsed) ||
           (s.flags & (kNested | kPendingRelease));
  });
}

// Works in two stages. The first makes handles stale at once; the second destroys the driver and
// callbacks and frees the slot. A busy slot stops after the first stage, because its driver or
// callbacks are still on the call stack, and Settle calls again later.
void TweenManager::Release(uint32_t index) {
  Slot& s = At(index);
  if (!(s.flags & kUsed)) return;
  if (!(s.flags & kPendingRelease)) {
    ++s.generation;
    s.flags |= kPendingRelease;
    // A nested tween's list entry was already counted as dead when it was nested.
    if (!(s.flags & kNested)) ++tombstones_;
  }
  if (s.flags & kBusy) return;  // the step using it frees it when it returns

  if (s.ops && s.driver) s.ops->destroy(s.driver);
  s.ops = nullptr;
  s.driver = nullptr;
  Cold& c = ColdAt(index);
  c.onComplete.Reset();
  c.targetAlive.Reset();
  c.targetKey = nullptr;
  // A sequence owns its children, so those still alive go with it.
  for (auto& item : c.items) {
    if (!item.isCallback && Resolve(item.index, item.generation)) Release(item.index);
  }
  c.items.clear();
  const bool sequence = s.flags & kIsSequence;
  s.flags = 0;
  // Sequences go back to their own list so their item storage is reused, not regrown.
  (sequence ? freeSequences_ : free_).push_back(index);
}

bool TweenManager::TargetDead(uint32_t index) {
  if (!(At(index).flags & kHasTarget)) return false;
  return !ColdAt(index).targetAlive();
}

// ---- Manager: running ----------------------------------------------------------------------

void TweenManager::KillSlot(uint32_t index, bool complete) {
  if (complete)
    CompleteSlot(index, true);
  else
    Release(index);
}

void TweenManager::CompleteSlot(uint32_t index, bool withCallbacks) {
  Slot& s = At(index);
  if (s.flags & kBusy) {
    // Asked from inside its own step (a setter or an inner callback): finish once that returns.
    if (!(s.flags & kCompleteRequested)) ColdAt(index).completeFires = withCallbacks;
    // The first request in a step decides whether callbacks fire; later ones find the flag set and
    // change nothing.
    s.flags |= kCompleteRequested;
    return;
  }
  GotoAny(index, 0.0f, withCallbacks, /*forceEnd=*/true);
}

// Slots are reached through the active list, so fetch a few ahead of the one being stepped.
constexpr std::size_t kPrefetchAhead = 16;

void TweenManager::Step(float scaledDelta, float unscaledDelta) {
  ++stepDepth_;
  // The count is fixed up front, so tweens started by a callback wait for the next step. The entry
  // is copied because such a start may reallocate the list.
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = active_[i];
#if defined(__GNUC__)
    if (i + kPrefetchAhead < n) __builtin_prefetch(active_[i + kPrefetchAhead].slot);
#endif
    Slot& s = *e.slot;
    // The entry may outlive its tween, so the generation is checked before the slot is used.
    // Nested tweens are skipped because their sequence steps them.
    if (s.generation != e.generation || (s.flags & (kNested | kPendingRelease)) ||
        !(s.flags & kUsed))
      continue;
    // The new time is absolute and is not stored yet, so falling through to GotoAny below does not
    // add the delta twice.
    const float time = s.elapsed + (s.basis == TimeBasis::Scaled ? scaledDelta : unscaledDelta);
    // The common case inline: a plain tween under way, with no target check and not ending.
    if ((s.flags & ~kUsed) == kBegun && s.ops) {
      const float p = (time - s.delay) * s.invDuration;  // kBegun: the delay has passed
      // The last step is left to RunTween, which also handles finishing.
      if (p < 1.0f && s.invDuration > 0.0f) {
        s.elapsed = time;
        const float eased = EvaluateEase(static_cast<Ease>(s.ease), p, s.easeParam);
        s.flags |= kBusy;
        s.ops->apply(s.driver, eased, p);
        s.flags &= static_cast<uint8_t>(~kBusy);
        // The setter may have killed or completed this very tween; act on that now that the driver
        // has returned.
        if (s.flags & (kPendingRelease | kCompleteRequested)) Settle(e.index);
        continue;
      }
    }
    GotoAny(e.index, time, true, false);
  }
  // Dead entries are skipped cheaply; sweep them out once they are a fair share of the list.
  if (--stepDepth_ == 0 && tombstones_ * 8 > active_.size()) Compact();
}

bool TweenManager::GotoAny(uint32_t index, float time, bool fire, bool forceEnd) {
  return (At(index).flags & kIsSequence) ? RunSequence(index, time, fire, forceEnd)
                                         : RunTween(index, time, fire, forceEnd);
}

// Runs when the delay is over, so the driver reads its start value at that moment and not when the
// tween was made. False means the tween ended during the call and the slot must not be touched
// again.
bool TweenManager::Begin(uint32_t index) {
  Slot& s = At(index);
  s.flags |= kBegun;
  if (!s.ops) return true;
  s.flags |= kBusy;
  s.ops->begin(s.driver);
  return Unbusy(index);
}

bool TweenManager::Unbusy(uint32_t index) {
  At(index).flags &= static_cast<uint8_t>(~kBusy);
  return Settle(index);
}

bool TweenManager::Settle(uint32_t index) {
  Slot& s = At(index);
  // A kill wins over a requested completion.
  if (s.flags & kPendingRelease) {
    Release(index);
    return false;
  }
  if (s.flags & kCompleteRequested) {
    // Cleared before the forced run, whose own Unbusy comes back here and would otherwise find the
    // request again.
    s.flags &= static_cast<uint8_t>(~kCompleteRequested);
    GotoAny(index, 0.0f, ColdAt(index).completeFires, /*forceEnd=*/true);
    return false;
  }
  return true;
}

bool TweenManager::RunTween(uint32_t index, float time, bool fire, bool forceEnd) {
  Slot& s = At(index);
  // Checked before any driver call, since the driver may point into the target. A tween that loses
  // its target goes without firing OnComplete.
  if ((s.flags & kHasTarget) && TargetDead(index)) {
    Release(index);
    return false;
  }
  if (forceEnd) time = s.delay + DurationOf(index);
  // Stored even during the delay, so that the next step counts on from here.
  s.elapsed = time;
  if (time < s.delay) return true;
  if (!(s.flags & kBegun) && !Begin(index)) return false;
  float p = s.invDuration > 0.0f ? (time - s.delay) * s.invDuration : 1.0f;
  if (p > 1.0f) p = 1.0f;
  if (s.ops) {
    // The end bypasses the curve, so rounding in an ease cannot leave the value just short of its
    // target.
    const float eased = p >= 1.0f ? 1.0f : EvaluateEase(static_cast<Ease>(s.ease), p, s.easeParam);
    s.flags |= kBusy;
    s.ops->apply(s.driver, eased, p);
    if (!Unbusy(index)) return false;
  }
  if (p < 1.0f) return true;
  // Only a tween still alive after its last apply gets here, so OnComplete does not fire for one
  // killed by its own setter.
  Finish(index, fire);
  return false;
}

// Items due at the same time keep the order in which they were added, which decides the order of
// callbacks.
void TweenManager::SortItems(uint32_t index) {
  auto& items = ColdAt(index).items;
  // Insertion sort: stable and, unlike std::stable_sort, never allocates.
  for (std::size_t i = 1; i < items.size(); ++i)
    for (std::size_t j = i; j > 0 && items[j].at < items[j - 1].at; --j)
      std::swap(items[j], items[j - 1]);
  for (const auto& item : items) {
    if (item.isCallback) continue;
    // The end is worked out again because a child's delay may have been set after nesting. A child
    // at 1 lasting 2 that later got a delay of 0.5 now ends at 3.5. The duration only grows here.
    if (const Slot* child = Resolve(item.index, item.generation))
      SetDuration(index,
                  std::max(DurationOf(index), item.at + child->delay + DurationOf(item.index)));
  }
}

bool TweenManager::RunSequence(uint32_t index, float time, bool fire, bool forceEnd) {
  Slot& s = At(index);
  if (TargetDead(index)) {
    Release(index);
    return false;
  }
  // Happens on the first run, even while the sequence's own delay is still counting. From then on
  // the sequence can no longer be nested in another.
  if (!(s.flags & kBegun)) {
    SortItems(index);
    s.flags |= kBegun;
  }
  const float duration = DurationOf(index);
  if (forceEnd) time = s.delay + duration;
  s.elapsed = time;
  if (time < s.delay) return true;
  float p = duration > 0.0f ? (time - s.delay) / duration : 1.0f;
  if (p > 1.0f) p = 1.0f;
  // The ease bends the whole timeline: a 4 s sequence with InQuad at half its time stands at 0.25
  // * 4 = 1 s.
  const float seqTime =
      p >= 1.0f ? duration : EvaluateEase(static_cast<Ease>(s.ease), p, s.easeParam) * duration;

  // While busy, a kill from a callback only marks the slot. The items therefore survive until the
  // loop has ended, and the loop condition stops it early.
  s.flags |= kBusy;
  auto& items = ColdAt(index).items;
  // Callbacks may add items while we walk, so index afresh every time.
  for (std::size_t i = 0; i < items.size() && !(s.flags & kPendingRelease); ++i) {
    // Skips instead of breaking off, because items added during the walk sit at the back whatever
    // their time.
    if (items[i].done || items[i].at > seqTime) continue;
    if (items[i].isCallback) {
      items[i].done = true;
      // Marked done and moved to a local first: the callback may add items, which can move the
      // storage it would be running from.
      TweenCallback cb = std::move(items[i].callback);
      if (fire && cb) cb();
      continue;
    }
    const uint32_t child = items[i].index;
    // The child is already gone, for example because its target died, so there is nothing left to
    // drive.
    if (!Resolve(child, items[i].generation)) {
      items[i].done = true;
      continue;
    }
    // Child time counts from its place on the timeline and includes its own delay: a child at 2
    // with seqTime 2.5 runs at 0.5.
    const float local = p >= 1.0f ? 1e30f : seqTime - items[i].at;
    if (!GotoAny(child, local, fire, p >= 1.0f)) items[i].done = true;
  }
  if (!Unbusy(index)) return false;
  if (p < 1.0f) return true;
  Finish(index, fire);
  return false;
}

void TweenManager::Finish(uint32_t index, bool fire) {
  // Taken out first because Release clears it. The callback runs last, when the handle is already
  // inactive and the slot is free for a tween it may start.
  TweenCallback cb = std::move(ColdAt(index).onComplete);
  Release(index);
  if (fire && cb) cb();
}

// ---- Manager: building sequences -----------------------------------------------------------

Sequence TweenManager::NewSequence() {
  // The sequence is active at once, with duration 0, so it has to be filled before the next step
  // or that step finishes it.
  const uint32_t index = Acquire(true);
  Slot& s = At(index);
  s.flags |= kIsSequence;
  s.ease = static_cast<uint8_t>(Ease::Linear);  // a timeline runs at even speed unless asked
  PushActive(index);
  return Sequence(this, index, s.generation);
}

void TweenManager::Nest(uint32_t seqIndex, uint32_t seqGeneration, float at, Tween tween) {
  // A refused tween is left untouched and keeps running on its own. This covers tweens of another
  // manager, the sequence itself, dead handles, and tweens already nested or begun.
  if (tween.manager_ != this || (tween.index_ == seqIndex && tween.generation_ == seqGeneration))
    return;
  Slot* seq = Resolve(seqIndex, seqGeneration);
  Slot* child = Resolve(tween.index_, tween.generation_);
  if (!seq || !child || (child->flags & (kNested | kBegun))) return;
  child->flags |= kNested;
  // The child's entry in the active list is dead weight from now on, as the sequence steps it.
  ++tombstones_;
  SeqItem item;
  item.at = at;
  item.index = tween.index_;
  item.generation = tween.generation_;
  ColdAt(seqIndex).items.push_back(std::move(item));
  SetDuration(seqIndex,
              std::max(DurationOf(seqIndex), at + child->delay + DurationOf(tween.index_)));
}

void TweenManager::AddCallback(uint32_t seqIndex, uint32_t seqGeneration, float at,
                               TweenCallback cb) {
  Slot* seq = Resolve(seqIndex, seqGeneration);
  if (!seq || !cb) return;
  SeqItem item;
  item.at = at;
  item.isCallback = true;
  item.callback = std::move(cb);
  ColdAt(seqIndex).items.push_back(std::move(item));
  // A callback past the end stretches the sequence so that it is reached: one at 5 in a 3 s
  // sequence makes it last 5 s.
  SetDuration(seqIndex, std::max(DurationOf(seqIndex), at));
}

// ---- Manager: by target --------------------------------------------------------------------

int TweenManager::KillTarget(const void* key, bool complete) {
  int count = 0;
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = active_[i];
    const Slot* s = Resolve(e.index, e.generation);
    if (!s || (s->flags & kNested) || ColdAt(e.index).targetKey != key) continue;
    ++count;
    KillSlot(e.index, complete);
  }
  return count;
}

int TweenManager::CompleteTarget(const void* key, bool withCallbacks) {
  int count = 0;
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = active_[i];
    const Slot* s = Resolve(e.index, e.generation);
    if (!s || (s->flags & kNested) || ColdAt(e.index).targetKey != key) continue;
    // Counts a busy tween too, although its completion waits until its step returns.
    ++count;
    CompleteSlot(e.index, withCallbacks);
  }
  return count;
}

// Fires no callbacks. Nested tweens are skipped here and released by their sequence.
void TweenManager::KillAll() {
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = active_[i];
    const Slot* s = Resolve(e.index, e.generation);
    if (s && !(s->flags & kNested)) Release(e.index);
  }
}

// A sequence counts as one, whatever it holds. Walks the whole list, dead entries included.
int TweenManager::ActiveCount() const {
  int count = 0;
  for (const Entry& e : active_) {
    const Slot* s = Resolve(e.index, e.generation);
    if (s && !(s->flags & kNested)) ++count;
  }
  return count;
}

}  // namespace rw
