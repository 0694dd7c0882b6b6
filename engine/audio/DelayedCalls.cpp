// Stepping delayed calls, safely against calls that cancel, add or destroy while running.
#include "engine/audio/DelayedCalls.h"

#include <algorithm>

namespace rw {
namespace {

std::vector<DelayedCalls*>& Live() {
  static std::vector<DelayedCalls*> live;
  return live;
}

}  // namespace

DelayedCalls::DelayedCalls() {
  Live().push_back(this);
}

DelayedCalls::~DelayedCalls() {
  *alive_ = false;
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void DelayedCalls::Invoke(std::string name, float delay, std::function<void()> call) {
  pending_.push_back({std::move(name), delay, nextOrder_++, std::move(call)});
}

void DelayedCalls::CancelInvoke() {
  pending_.clear();
}

void DelayedCalls::CancelInvoke(const std::string& name) {
  std::erase_if(pending_, [&](const Pending& p) { return p.name == name; });
}

bool DelayedCalls::IsInvoking(const std::string& name) const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [&](const Pending& p) { return p.name == name; });
}

float DelayedCalls::TimeLeft(const std::string& name) const {
  float best = -1.0f;
  for (const auto& p : pending_) {
    if (p.name == name && (best < 0.0f || p.left < best)) best = std::max(p.left, 0.0f);
  }
  return best;
}

void DelayedCalls::Advance(float dt) {
  for (auto& p : pending_) p.left -= dt;
  // Take one due call at a time: the call may change the list or destroy this object's owner.
  const unsigned long long limit = nextOrder_;  // calls added while stepping wait a frame
  for (;;) {
    auto due = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->left > 0.0f || it->order >= limit) continue;
      if (due == pending_.end() || it->left < due->left ||
          (it->left == due->left && it->order < due->order)) {
        due = it;
      }
    }
    if (due == pending_.end()) return;
    std::function<void()> call = std::move(due->call);
    pending_.erase(due);
    const std::shared_ptr<bool> alive = alive_;
    call();
    if (!*alive) return;
  }
}

void DelayedCalls::AdvanceAll(float dt) {
  // A copy, kept between frames so steady play allocates nothing.
  static std::vector<DelayedCalls*> snapshot;
  snapshot.assign(Live().begin(), Live().end());
  for (DelayedCalls* d : snapshot) {
    auto& live = Live();
    if (std::find(live.begin(), live.end(), d) == live.end()) continue;
    d->Advance(dt);
  }
}

}  // namespace rw
