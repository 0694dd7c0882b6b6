// Resuming routines against the engine clocks.
#include "engine/core/Routine.h"

#include <spdlog/spdlog.h>

#include "engine/core/Time.h"

namespace rw {

// Drives coroutines by keeping each wait in the promise and testing it against the engine clocks.
// await_suspend records the wait; Step returns early until Ready agrees, then resumes the body. A
// routine awaiting another owns it as child and steps that instead, going on in the same call in
// which the child ends. An exception is logged and finishes the routine.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    spdlog::error("routine stopped by an exception: {}", e.what());
  } catch (...) {
    spdlog::error("routine stopped by an unknown exception");
  }
}

Routine::promise_type::~promise_type() { delete child; }

void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = kind;
  p.frame = Time::FrameCount();
  p.predicate = std::move(predicate);
  if (kind == Routine::WaitKind::Scaled) p.until = Time::Now() + seconds;
  if (kind == Routine::WaitKind::Realtime) p.until = Time::UnscaledNow() + seconds;
}

bool Routine::Ready() const {
  const auto& p = handle_.promise();
  // Nothing resumes in the frame it started waiting.
  if (Time::FrameCount() <= p.frame) return false;
  switch (p.wait) {
    case WaitKind::None:
    case WaitKind::Frame:
      return true;
    case WaitKind::Scaled:
      // The small margin keeps rounding in the clock from costing an extra frame.
      return Time::Now() + 1e-9 >= p.until;
    case WaitKind::Realtime:
      return Time::UnscaledNow() + 1e-9 >= p.until;
    case WaitKind::Until:
      return !p.predicate || p.predicate();
  }
  return true;
}

bool Routine::Begin() {
  if (!handle_) return true;
  handle_.resume();
  return handle_.done();
}

bool Routine::Step() {
  if (!handle_ || handle_.done()) return true;
  auto& p = handle_.promise();
  if (p.child) {
    if (!p.child->Step()) return false;
    delete p.child;
    p.child = nullptr;
  } else {
    if (!Ready()) return false;
  }
  // Cleared before resuming, because the body may reach its next wait inside resume and fill these
  // fields again.
  p.wait = WaitKind::None;
  p.predicate = nullptr;
  handle_.resume();
  return handle_.done();
}

}  // namespace rw
