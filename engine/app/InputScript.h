// Scripted input for the headless driver: JSON lines of pointer, button, gamepad and app events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rw {

struct ScriptEvent {
  enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    Press,
    AppHide,
    AppShow,
    AppBlur,
    Stick,
    Submit,
    Key
  };
  double t = 0;
  Kind kind = Kind::PointerMove;
  float x = 0, y = 0;  // screen pixels of the 1080 x 1920 reference screen; x is the stick's
                       // position for Stick
  std::string name;    // button name for Press, key name for Key
  int line = 0;
};

class InputScript {
 public:
  static constexpr std::uintmax_t kMaxBytes = 16u << 20;
  // Throws std::runtime_error "FILE:LINE: message" for a malformed line, and for a file that is
  // not a regular file or larger than kMaxBytes.
  static InputScript Load(const std::string& path);
  static InputScript Parse(const std::string& text, const std::string& fileLabel);

  // Hands out, in order, every event due by `now`.
  void Dispatch(double now, const std::function<void(const ScriptEvent&)>& sink);
  bool Finished() const { return next_ >= events_.size(); }
  const std::vector<ScriptEvent>& Events() const { return events_; }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};

}  // namespace rw
