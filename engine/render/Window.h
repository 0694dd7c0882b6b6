// The game window and its OpenGL 3.3 core context: portrait letterbox, HiDPI, vsync, fullscreen.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rw {

struct ViewportRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowOptions {
  std::string title = "Rungway";
  int width = 540;
  int height = 960;
  // Screen position of the window's top-left corner; unset: centred.
  std::optional<int> x, y;
  // PNG for the window's icon; empty: the system's default.
  std::string iconPath;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;
  // Use SDL's offscreen video driver: a real GL context without a display.
  bool offscreen = false;
  // The picture keeps this aspect (width / height) and is letterboxed inside the window.
  float aspect = 9.0f / 16.0f;
  // Used by the frame limiter when vsync is not available.
  int targetFrameRate = 60;
};

class Window {
 public:
  // Opens a window with a current GL context, or returns null and sets error.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  // A hidden window on the offscreen driver, for screenshots and tests.
  static std::unique_ptr<Window> CreateHeadless(int width, int height, std::string& error);

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // Size in screen coordinates and in drawable pixels (they differ on HiDPI screens).
  int Width() const;
  int Height() const;
  int DrawableWidth() const;
  int DrawableHeight() const;
  // The letterboxed picture area inside the drawable, in pixels, bottom-left origin.
  ViewportRect Viewport() const;
  // A point in window coordinates (as in mouse and touch events, top-left origin) mapped into
  // picture pixels (top-left origin, the Batch2D space); false when it lies on the bars.
  bool WindowToPicture(float x, float y, float& outX, float& outY) const;
  float Aspect() const { return aspect_; }
  void SetAspect(float aspect) { aspect_ = aspect; }

  void ToggleFullscreen();
  void SetFullscreen(bool on);
  bool Fullscreen() const { return fullscreen_; }
  bool Minimized() const { return minimized_; }
  bool VsyncActive() const { return vsync_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // The window's place and size on the screen (screen coordinates), as the player left it.
  void GetPlacement(int& x, int& y, int& width, int& height) const;

  // Called when the window loses the keyboard focus (another window was brought to the front).
  void SetFocusLostCallback(std::function<void()> callback) { onFocusLost_ = std::move(callback); }

  // Called with true when the window is minimised and false when it is restored.
  void SetMinimizeCallback(std::function<void(bool minimized)> callback) {
    onMinimize_ = std::move(callback);
  }

  // Feed every SDL event here; window events update size and minimised state.
  void HandleEvent(const SDL_Event& event);
  // Shows the frame: swaps buffers, then waits out the frame time if vsync is off.
  void Present();

  SDL_Window* Handle() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  float aspect_ = 9.0f / 16.0f;
  bool fullscreen_ = false;
  bool minimized_ = false;
  bool vsync_ = false;
  int targetFrameRate_ = 60;
  uint64_t lastPresent_ = 0;
  std::function<void(bool)> onMinimize_;
  std::function<void()> onFocusLost_;
  // Open windows, oldest first: closing the current one hands the context to the newest left.
  static inline std::vector<Window*> open_;
};

// The MSAA sample counts the current context's driver really grants a colour target,
// ascending, probed once per context: drivers round a request up to a count they have (a
// software rasteriser may have only 4), so asking for 2 can cost what 4 costs.
const std::vector<int>& SupportedSampleCounts();
// The largest supported count not above requested; 0 (no MSAA) when there is none.
int SampleCountFor(int requested);

// Fits a picture of the given aspect inside a width x height area, centred.
ViewportRect Letterbox(int width, int height, float aspect);

}  // namespace rw
