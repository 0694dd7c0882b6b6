// The browser loop driver: the page's animation frames run the game, the canvas follows the
// page's layout, and the game pauses while its tab is hidden.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "app/LoopDriver.h"
#include "engine/render/Window.h"
#include "engine/services/SocialSdk.h"
#include "engine/services/Storage.h"

namespace rw::app {
namespace {

struct LoopState {
  std::function<bool(bool)> frame;
  std::function<int()> finish;
  bool headless = false;
  bool done = false;
  double lastShown = -1e9;
};

LoopState* gLoop = nullptr;  // lives as long as the page: the browser calls back into it
Window* gWindow = nullptr;
bool gHidden = false;

// A headless run does as many fixed steps as fit in this much of each browser frame, so the page
// stays responsive while a level plays out as fast as the machine allows; once a second
// one of the steps is drawn, so the page shows where the run is.
constexpr double kHeadlessSliceMs = 25.0;
constexpr double kHeadlessShowEveryMs = 1000.0;
// Phones report pixel ratios of 3 and more; past 2 the extra pixels cost more than they show.
constexpr double kMaxPixelRatio = 2.0;
// The tallest drawing buffer: the interface's reference height.
constexpr double kMaxBufferHeight = 1920.0;

void Tick(void*) {
  LoopState& s = *gLoop;
  if (s.done) return;
  const double start = emscripten_get_now();
  bool more = true;
  if (!s.headless) {
    more = s.frame(true);
  } else {
    do {
      const double now = emscripten_get_now();
      const bool show = now - s.lastShown >= kHeadlessShowEveryMs;
      more = s.frame(show);
      if (show) {
        s.lastShown = now;
        break;
      }
    } while (more && emscripten_get_now() - start < kHeadlessSliceMs);
  }
  // The page can tell the game's frames go on (or are paused): Module.rwFrames.
  EM_ASM({ Module.rwFrames = (Module.rwFrames | 0) + 1; });
  if (more) return;
  s.done = true;
  emscripten_cancel_main_loop();
  const int code = s.finish();
  EM_ASM(
      {
        if (Module.rwFinished) Module.rwFinished($0);
      },
      code);
}

// The canvas's drawing buffer: its laid-out size in CSS pixels times the capped pixel ratio.
void FitCanvas() {
  if (!gWindow) return;
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS ||
      cssW < 1 || cssH < 1)
    return;
  double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
  ratio = std::min(ratio, kMaxBufferHeight / cssH);
  const int w = std::max(1, int(std::lround(cssW * ratio)));
  const int h = std::max(1, int(std::lround(cssH * ratio)));
  if (w != gWindow->Width() || h != gWindow->Height()) SDL_SetWindowSize(gWindow->Handle(), w, h);
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  FitCanvas();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  const bool hidden = e->hidden != 0;
  if (hidden == gHidden) return EM_FALSE;
  gHidden = hidden;
  SocialSdk::NotifyShown(!hidden);
  if (hidden) {
    // A phone may end a hidden tab without warning: keep the saves.
    storage::Persist();
    emscripten_pause_main_loop();
  } else {
    emscripten_resume_main_loop();
  }
  return EM_FALSE;
}

}  // namespace

int DriveLoop(std::function<bool(bool)> frame, std::function<int()> finish, bool headless) {
  gLoop = new LoopState{std::move(frame), std::move(finish), headless, false};
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  // Never returns: the call unwinds the stack and the browser calls Tick once per frame.
  emscripten_set_main_loop_arg(Tick, nullptr, 0, 1);
  return 0;
}

void WindowOpened(Window& window) {
  gWindow = &window;
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
  FitCanvas();
}

bool ShowsHeadlessRuns() {
  return true;
}

bool KeepsWindowAfterRun() {
  return true;
}

}  // namespace rw::app
