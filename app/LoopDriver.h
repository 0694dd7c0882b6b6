// Who turns the frame loop: a plain loop on the desktop, the browser's animation frames on the web.
#pragma once

#include <functional>

namespace rw {
class Window;
}

namespace rw::app {

// Calls frame(draw) until it returns false, then finish() once, and returns finish()'s exit
// code. In the browser it never returns: the page's animation frames call frame(), and the page
// hears the exit code through Module.rwFinished. A headless run (fixed step) does many frames per
// browser frame there, and `draw` marks the few that are shown. Whatever frame() and finish()
// refer to must outlive the call.
int DriveLoop(std::function<bool(bool draw)> frame, std::function<int()> finish, bool headless);

// True where a headless run still shows its frames now and then (the browser: the page has a
// canvas anyway, and a scripted level is worth watching).
bool ShowsHeadlessRuns();

// Platform set-up once the game window is open: in the browser, the canvas follows the page's
// layout at a capped pixel ratio, and the game pauses while the tab is hidden.
void WindowOpened(Window& window);

// True where the game's window outlives the run (the browser: the canvas keeps the last picture
// on the page, and the page ends with the tab).
bool KeepsWindowAfterRun();

}  // namespace rw::app
