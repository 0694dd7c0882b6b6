// Timed routines: C++20 coroutines that wait for game time, real time, a frame or a condition.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace rw {

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Scaled, Realtime, Frame, Until };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    long long frame = 0;
    std::function<bool()> predicate;
    Routine* child = nullptr;  // owned; a nested routine this one waits on

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type();
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})), killed_(o.killed_) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
      killed_ = o.killed_;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  // Runs until the first wait. Returns true when already finished.
  bool Begin();
  // Resumes when its wait is over. Returns true when finished.
  bool Step();
  void Kill() { killed_ = true; }
  bool Killed() const { return killed_; }
  void Destroy() {
    if (handle_) {
      handle_.destroy();
      handle_ = {};
    }
  }

  // Waiting on a nested routine: it starts at once and the caller resumes when it ends.
  struct ChildAwaiter {
    Routine* child;
    bool await_ready() {
      if (!child->Begin()) return false;
      delete child;
      child = nullptr;
      return true;
    }
    void await_suspend(Handle h) { h.promise().child = child; }
    void await_resume() {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{new Routine(std::move(*this))}; }

 private:
  bool Ready() const;
  Handle handle_;
  bool killed_ = false;
};

struct WaitAwaiter {
  Routine::WaitKind kind;
  double seconds;
  std::function<bool()> predicate;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const {}
};

// Seconds of scaled game time (stops at time scale 0).
inline WaitAwaiter Wait(double seconds) { return {Routine::WaitKind::Scaled, seconds, {}}; }
// Seconds of unscaled real time.
inline WaitAwaiter WaitRealtime(double seconds) { return {Routine::WaitKind::Realtime, seconds, {}}; }
// The next frame.
inline WaitAwaiter NextFrame() { return {Routine::WaitKind::Frame, 0, {}}; }
// Until a condition holds, checked once per frame.
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {Routine::WaitKind::Until, 0, std::move(predicate)};
}

}  // namespace rw
