// The desktop loop driver: the frame loop runs on the calling thread until the game ends.
#include "app/LoopDriver.h"

namespace rw::app {

int DriveLoop(std::function<bool(bool draw)> frame, std::function<int()> finish, bool) {
  while (frame(true)) {
  }
  return finish();
}

bool ShowsHeadlessRuns() {
  return false;
}

void WindowOpened(Window&) {}

bool KeepsWindowAfterRun() {
  return false;
}

}  // namespace rw::app
