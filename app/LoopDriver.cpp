// The desktop loop driver: the frame loop runs on the calling thread until the game ends.
#include "app/LoopDriver.h"

namespace rw::app {

int DriveLoop(std::function<bool()> frame, std::function<int()> finish, bool) {
  while (frame()) {
  }
  return finish();
}

void WindowOpened(Window&) {}

bool PlatformPaused() {
  return false;
}

}  // namespace rw::app
