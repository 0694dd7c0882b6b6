// Named method calls that run after a delay of game time, with cancel-all, one set per owner.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rw {

// An owner (usually a component) keeps one of these as a member: destroying it cancels its
// calls. Every live set is stepped by DelayedCalls::AdvanceAll once per frame.
class DelayedCalls {
 public:
  DelayedCalls();
  ~DelayedCalls();
  DelayedCalls(const DelayedCalls&) = delete;
  DelayedCalls& operator=(const DelayedCalls&) = delete;

  // Calls `call` once `delay` seconds of game time have passed (at the next step if <= 0).
  void Invoke(std::string name, float delay, std::function<void()> call);
  void CancelInvoke();
  void CancelInvoke(const std::string& name);
  bool IsInvoking() const { return !pending_.empty(); }
  bool IsInvoking(const std::string& name) const;
  // Seconds until the first pending call of that name, or a negative value when none.
  float TimeLeft(const std::string& name) const;

  // Runs the calls that are due, earliest first. A call may invoke or cancel others.
  void Advance(float dt);
  static void AdvanceAll(float dt);

 private:
  struct Pending {
    std::string name;
    float left;
    unsigned long long order;
    std::function<void()> call;
  };
  std::vector<Pending> pending_;
  unsigned long long nextOrder_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rw
