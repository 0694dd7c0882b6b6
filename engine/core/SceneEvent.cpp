// Scene event invocation that tolerates listeners changing the list.
#include "engine/core/SceneEvent.h"

#include <algorithm>

// A header-only error type; the event only reports where its listeners were authored.
#include "engine/content/ContentError.h"

namespace rw {

int SceneEvent::AddListener(Listener l) {
  const int id = nextId_++;
  entries_.push_back(Entry{id, false, std::move(l)});
  return id;
}

void SceneEvent::RemoveListener(int id) {
  for (auto& e : entries_) {
    if (e.id == id) e.removed = true;
  }
  needsCompact_ = true;
  if (invokeDepth_ == 0) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
        entries_.end());
    needsCompact_ = false;
  }
}

void SceneEvent::RemoveAllListeners() {
  for (auto& e : entries_) e.removed = true;
  needsCompact_ = true;
  if (invokeDepth_ == 0) {
    entries_.clear();
    needsCompact_ = false;
  }
}

void SceneEvent::Invoke() {
  if (invokeDepth_ > 0) {
    throw ContentError(authoredFile.empty() ? "scene event" : authoredFile, authoredPointer,
                       "a listener raises the event that called it");
  }
  ++invokeDepth_;
  // The count comes back down even when a listener throws.
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } depth{invokeDepth_};
  const size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    if (entries_[i].removed) continue;
    // Copy: the call may grow the list and move the entry.
    Listener fn = entries_[i].fn;
    if (fn) fn();
  }
  if (invokeDepth_ == 1 && needsCompact_) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
        entries_.end());
    needsCompact_ = false;
  }
}

size_t SceneEvent::ListenerCount() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

}  // namespace rw
