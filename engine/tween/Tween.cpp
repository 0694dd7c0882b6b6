// The tween pool: slots with generations, the active list, stepping, sequences, kill and complete.
#include "engine/tween/Tween.h"

#include <algorithm>

namespace rw {

// ---- Tween handle --------------------------------------------------------------------------

bool Tween::IsActive() const {
  return manager_ && manager_->Resolve(index_, generation_) != nullptr;
}

Tween& Tween::SetEase(Ease ease, float param) {
  if (!manager_) return *this;
  if (auto* s = manager_->Resolve(index_, generation_)) {
    s->ease = ease == Ease::Unset ? kDefaultEase : ease;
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
  if (auto* s = manager_->Resolve(index_, generation_)) s->basis = basis;
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  if (!manager_) return *this;
  if (auto* s = manager_->Resolve(index_, generation_)) s->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetTarget(const void* key, TweenAliveCheck alive) {
  if (!manager_) return *this;
  if (auto* s = manager_->Resolve(index_, generation_)) {
    s->targetKey = key;
    s->targetAlive = std::move(alive);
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

float Tween::Duration() const {
  if (!manager_) return 0.0f;
  const auto* s = manager_->Resolve(index_, generation_);
  return s ? s->duration : 0.0f;
}

float Tween::Elapsed() const {
  if (!manager_) return 0.0f;
  const auto* s = manager_->Resolve(index_, generation_);
  return s ? s->elapsed : 0.0f;
}

// ---- Sequence handle -----------------------------------------------------------------------

Sequence& Sequence::Append(Tween tween) {
  if (auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr) {
    const float at = s->duration;
    s->lastAppendAt = at;
    manager_->Nest(index_, generation_, at, tween);
  }
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr)
    manager_->Nest(index_, generation_, s->lastAppendAt, tween);
  return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
  if (manager_) manager_->Nest(index_, generation_, time > 0.0f ? time : 0.0f, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr)
    if (seconds > 0.0f) s->duration += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  if (auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr)
    manager_->AddCallback(index_, generation_, s->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
  if (manager_)
    manager_->AddCallback(index_, generation_, time > 0.0f ? time : 0.0f, std::move(callback));
  return *this;
}

// ---- Manager -------------------------------------------------------------------------------

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
  for (auto& page : pages_)
    for (std::size_t i = 0; i < kPageSize; ++i)
      if (page[i].ops) page[i].ops->destroy(page[i].driver);
}

TweenManager& TweenManager::Main() {
  static TweenManager manager;
  return manager;
}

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
    pages_.push_back(std::make_unique<Slot[]>(kPageSize));
    free_.reserve(Capacity());
    for (uint32_t i = kPageSize; i-- > 0;) free_.push_back(base + i);
  }
  if (active_.capacity() < 2 * tweens) active_.reserve(2 * tweens);
}

uint32_t TweenManager::Acquire() {
  if (free_.empty()) Reserve(Capacity() + kPageSize);
  const uint32_t index = free_.back();
  free_.pop_back();
  Slot& s = At(index);
  s.elapsed = 0.0f;
  s.duration = 0.0f;
  s.delay = 0.0f;
  s.easeParam = -1.0f;
  s.ease = kDefaultEase;
  s.basis = TimeBasis::Scaled;
  s.flags = kUsed;
  s.ops = nullptr;
  s.targetKey = nullptr;
  s.lastAppendAt = 0.0f;
  return index;
}

void TweenManager::PushActive(uint32_t index) {
  if (stepDepth_ == 0 && active_.size() == active_.capacity()) Compact();
  active_.push_back({index, At(index).generation});
}

void TweenManager::Compact() {
  std::erase_if(active_, [this](const Entry& e) {
    const Slot& s = At(e.index);
    return s.generation != e.generation || !(s.flags & kUsed) ||
           (s.flags & (kNested | kPendingRelease));
  });
}

void TweenManager::Release(uint32_t index) {
  Slot& s = At(index);
  if (!(s.flags & kUsed)) return;
  if (!(s.flags & kPendingRelease)) {
    ++s.generation;
    s.flags |= kPendingRelease;
  }
  if (s.flags & kBusy) return;  // the step using it frees it when it returns

  if (s.ops) s.ops->destroy(s.driver);
  s.ops = nullptr;
  s.onComplete.Reset();
  s.targetAlive.Reset();
  s.targetKey = nullptr;
  for (auto& item : s.items) {
    if (!item.isCallback && Resolve(item.index, item.generation)) Release(item.index);
  }
  s.items.clear();
  s.flags = 0;
  free_.push_back(index);
}

bool TweenManager::TargetDead(Slot& s) {
  return s.targetAlive && !s.targetAlive();
}

void TweenManager::KillSlot(uint32_t index, bool complete) {
  if (complete)
    CompleteSlot(index, true);
  else
    Release(index);
}

void TweenManager::CompleteSlot(uint32_t index, bool withCallbacks) {
  GotoAny(index, 0.0f, withCallbacks, /*forceEnd=*/true);
}

void TweenManager::Step(float scaledDelta, float unscaledDelta) {
  ++stepDepth_;
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = active_[i];
    Slot& s = At(e.index);
    if (s.generation != e.generation || !(s.flags & kUsed) ||
        (s.flags & (kNested | kPendingRelease)))
      continue;
    const float delta = s.basis == TimeBasis::Scaled ? scaledDelta : unscaledDelta;
    GotoAny(e.index, s.elapsed + delta, true, false);
  }
  if (--stepDepth_ == 0) Compact();
}

bool TweenManager::GotoAny(uint32_t index, float time, bool fire, bool forceEnd) {
  return (At(index).flags & kIsSequence) ? RunSequence(index, time, fire, forceEnd)
                                         : RunTween(index, time, fire, forceEnd);
}

bool TweenManager::Begin(uint32_t index) {
  Slot& s = At(index);
  if (s.flags & kBegun) return true;
  s.flags |= kBegun;
  if (!s.ops) return true;
  s.flags |= kBusy;
  s.ops->begin(s.driver);
  return Unbusy(index);
}

bool TweenManager::Unbusy(uint32_t index) {
  Slot& s = At(index);
  s.flags &= static_cast<uint8_t>(~kBusy);
  if (s.flags & kPendingRelease) {
    Release(index);
    return false;
  }
  return true;
}

bool TweenManager::RunTween(uint32_t index, float time, bool fire, bool forceEnd) {
  Slot& s = At(index);
  if (TargetDead(s)) {
    Release(index);
    return false;
  }
  if (forceEnd) time = s.delay + s.duration;
  s.elapsed = time;
  if (time < s.delay) return true;
  if (!Begin(index)) return false;
  float p = s.duration > 0.0f ? (time - s.delay) / s.duration : 1.0f;
  if (p > 1.0f) p = 1.0f;
  if (s.ops) {
    const float eased = p >= 1.0f ? 1.0f : EaseValue(s.ease, p, s.easeParam);
    s.flags |= kBusy;
    s.ops->apply(s.driver, eased, p);
    if (!Unbusy(index)) return false;
  }
  if (p < 1.0f) return true;
  Finish(index, fire);
  return false;
}

void TweenManager::SortItems(Slot& s) {
  std::stable_sort(s.items.begin(), s.items.end(),
                   [](const SeqItem& a, const SeqItem& b) { return a.at < b.at; });
  for (const auto& item : s.items) {
    if (item.isCallback) continue;
    if (const Slot* child = Resolve(item.index, item.generation))
      s.duration = std::max(s.duration, item.at + child->delay + child->duration);
  }
}

bool TweenManager::RunSequence(uint32_t index, float time, bool fire, bool forceEnd) {
  Slot& s = At(index);
  if (TargetDead(s)) {
    Release(index);
    return false;
  }
  if (!(s.flags & kBegun)) {
    SortItems(s);
    s.flags |= kBegun;
  }
  if (forceEnd) time = s.delay + s.duration;
  s.elapsed = time;
  if (time < s.delay) return true;
  float p = s.duration > 0.0f ? (time - s.delay) / s.duration : 1.0f;
  if (p > 1.0f) p = 1.0f;
  const float seqTime = p >= 1.0f ? s.duration : EaseValue(s.ease, p, s.easeParam) * s.duration;

  s.flags |= kBusy;
  // Items may be added by callbacks while we walk, so index afresh every time.
  for (std::size_t i = 0; i < s.items.size() && !(s.flags & kPendingRelease); ++i) {
    if (s.items[i].done || s.items[i].at > seqTime) continue;
    if (s.items[i].isCallback) {
      s.items[i].done = true;
      TweenCallback cb = std::move(s.items[i].callback);
      if (fire && cb) cb();
      continue;
    }
    const uint32_t child = s.items[i].index;
    if (!Resolve(child, s.items[i].generation)) {
      s.items[i].done = true;
      continue;
    }
    const float local = p >= 1.0f ? 1e30f : seqTime - s.items[i].at;
    if (!GotoAny(child, local, fire, p >= 1.0f)) s.items[i].done = true;
  }
  if (!Unbusy(index)) return false;
  if (p < 1.0f) return true;
  Finish(index, fire);
  return false;
}

void TweenManager::Finish(uint32_t index, bool fire) {
  TweenCallback cb = std::move(At(index).onComplete);
  Release(index);
  if (fire && cb) cb();
}

Sequence TweenManager::NewSequence() {
  const uint32_t index = Acquire();
  Slot& s = At(index);
  s.flags |= kIsSequence;
  s.ease = Ease::Linear;  // a timeline runs at even speed unless asked otherwise
  PushActive(index);
  return Sequence(this, index, s.generation);
}

void TweenManager::Nest(uint32_t seqIndex, uint32_t seqGeneration, float at, Tween tween) {
  if (tween.manager_ != this || (tween.index_ == seqIndex && tween.generation_ == seqGeneration))
    return;
  Slot* seq = Resolve(seqIndex, seqGeneration);
  Slot* child = Resolve(tween.index_, tween.generation_);
  if (!seq || !child || (child->flags & (kNested | kBegun))) return;
  child->flags |= kNested;
  SeqItem item;
  item.at = at;
  item.index = tween.index_;
  item.generation = tween.generation_;
  seq->items.push_back(std::move(item));
  seq->duration = std::max(seq->duration, at + child->delay + child->duration);
}

void TweenManager::AddCallback(uint32_t seqIndex, uint32_t seqGeneration, float at,
                               TweenCallback cb) {
  Slot* seq = Resolve(seqIndex, seqGeneration);
  if (!seq || !cb) return;
  SeqItem item;
  item.at = at;
  item.isCallback = true;
  item.callback = std::move(cb);
  seq->items.push_back(std::move(item));
  seq->duration = std::max(seq->duration, at);
}

int TweenManager::KillTarget(const void* key, bool complete) {
  int count = 0;
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = active_[i];
    const Slot* s = Resolve(e.index, e.generation);
    if (!s || (s->flags & kNested) || s->targetKey != key) continue;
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
    if (!s || (s->flags & kNested) || s->targetKey != key) continue;
    ++count;
    CompleteSlot(e.index, withCallbacks);
  }
  return count;
}

void TweenManager::KillAll() {
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = active_[i];
    const Slot* s = Resolve(e.index, e.generation);
    if (s && !(s->flags & kNested)) Release(e.index);
  }
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (const Entry& e : active_) {
    const Slot* s = Resolve(e.index, e.generation);
    if (s && !(s->flags & kNested)) ++count;
  }
  return count;
}

}  // namespace rw
