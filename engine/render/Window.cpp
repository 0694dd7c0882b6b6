// SDL window and GL context creation.
#include "engine/render/Window.h"

#include <SDL2/SDL_image.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/render/GL.h"

namespace rw {

// Opens an SDL window with a GL context, maps window coordinates into the letterboxed picture,
// paces frames and probes which MSAA counts the driver grants. Creation goes in a fixed order:
// video subsystem, GL attributes, window, context, then swap interval and probe, as each step
// needs the one before. The open windows share a list, which the destructor uses to hand the
// current context on. Drawing code takes its area from the viewport, computed afresh from the
// drawable size on each call, so a resize needs no bookkeeping here.
ViewportRect Letterbox(int width, int height, float aspect) {
  ViewportRect r;
  if (width <= 0 || height <= 0 || aspect <= 0.0f) return r;
  float areaAspect = float(width) / float(height);
  // A 1920x1080 area with aspect 0.5625 is too wide (1.78), so the height stays 1080, the width
  // becomes 607.5 rounded to 608, and each side bar is (1920 - 608) / 2 = 656 pixels.
  if (areaAspect > aspect) {
    r.height = height;
    r.width = std::max(1, int(std::lround(float(height) * aspect)));
  } else {
    r.width = width;
    r.height = std::max(1, int(std::lround(float(width) / aspect)));
  }
  r.x = (width - r.width) / 2;
  r.y = (height - r.height) / 2;
  return r;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
  // SDL reads the driver hint when video starts, so it has to be set before the init below. If
  // video is already running, the driver in use stays.
  if (options.offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("window: cannot start SDL video (") + SDL_GetError() + ")";
    return nullptr;
  }
#if RW_GLES
  // SDL applies GL attributes when the window and context are created, so all of them must be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // Multisampling is done in our own framebuffer so quality changes need no new context.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

#if RW_GLES
  // In the browser the web driver sizes the canvas itself, with the pixel ratio capped.
  Uint32 flags = SDL_WINDOW_OPENGL;
#else
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // Owned from the start: an early return below runs the destructor, which frees whichever of the
  // window and context exist by then.
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(options.title.c_str(), options.x.value_or(SDL_WINDOWPOS_CENTERED),
                                options.y.value_or(SDL_WINDOWPOS_CENTERED), options.width,
                                options.height, flags);
  if (!w->window_) {
    error = std::string("window: cannot create window (") + SDL_GetError() + ")";
    return nullptr;
  }
  // A missing or unreadable icon only logs a warning; the window still opens.
  if (!options.iconPath.empty()) {
    if (SDL_Surface* icon = IMG_Load(options.iconPath.c_str())) {
      SDL_SetWindowIcon(w->window_, icon);
      SDL_FreeSurface(icon);
    } else {
      spdlog::warn("window: {}: cannot read the icon ({})", options.iconPath, IMG_GetError());
    }
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error =
        std::string("window: cannot create an OpenGL 3.3 core context (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  GLContext::MarkCreated();
  // Listed only once the context exists and is current, so a window that failed to open never
  // enters the list.
  open_.push_back(w.get());
  w->aspect_ = options.aspect;
  w->fullscreen_ = options.fullscreen;
  w->targetFrameRate_ = options.targetFrameRate;
  // The swap interval applies to the current context, hence after SDL_GL_MakeCurrent. vsync_ stays
  // false if the driver refuses both modes, and Present then falls back to its own limiter.
  if (options.vsync) {
    // Adaptive vsync tears instead of stalling on a late frame; plain vsync is the fallback.
    w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  std::string counts;
  for (int c : SupportedSampleCounts()) counts += (counts.empty() ? "" : ", ") + std::to_string(c);
  spdlog::debug("window: GL {} on {}; MSAA sample counts: {}",
                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                counts.empty() ? "none" : counts);
  return w;
}

std::unique_ptr<Window> Window::CreateHeadless(int width, int height, std::string& error) {
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.resizable = false;
  o.vsync = false;
  o.offscreen = true;
  // Taking the aspect from the requested size lets the picture fill the window without bars. A
  // frame rate of 0 makes Present return right after the swap.
  o.aspect = float(width) / float(height);
  o.targetFrameRate = 0;
  return Create(o, error);
}

Window::~Window() {
  // Leaves the list first, so the search below cannot pick the window being destroyed.
  open_.erase(std::remove(open_.begin(), open_.end(), this), open_.end());
  if (context_) {
    // Must be asked before the deletion, after which the context is no longer current. Closing a
    // window whose context was not current leaves the current one alone.
    bool wasCurrent = SDL_GL_GetCurrentContext() == context_;
    SDL_GL_DeleteContext(context_);
    if (wasCurrent) {
      // The list is in opening order, so the last match is the newest window.
      Window* next = nullptr;
      for (Window* w : open_)
        if (w->context_) next = w;
      if (next && SDL_GL_MakeCurrent(next->window_, next->context_) == 0) {
        GLContext::MarkSwitched();
      } else {
        GLContext::MarkDestroyed();
      }
    }
  }
  if (window_) SDL_DestroyWindow(window_);
}

int Window::Width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::Height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

ViewportRect Window::Viewport() const {
  return Letterbox(DrawableWidth(), DrawableHeight(), aspect_);
}

// With a 960x960 window, a 1920x1920 drawable and aspect 0.5625, the picture is 1080 wide at x =
// 420. The point (480, 480) scales to (960, 960) and maps to (540, 960); (100, 480) gives x = -220
// and returns false. The outputs are written even for points on the bars, but not when the window
// has no size.
bool Window::WindowToPicture(float x, float y, float& outX, float& outY) const {
  int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return false;
  // Drawable pixels per window unit: 2 on a HiDPI screen.
  float sx = float(DrawableWidth()) / float(w), sy = float(DrawableHeight()) / float(h);
  ViewportRect vp = Viewport();
  float px = x * sx - float(vp.x);
  // The viewport's y is bottom-based; window y grows downward from the top.
  float top = float(DrawableHeight() - (vp.y + vp.height));
  float py = y * sy - top;
  outX = px;
  outY = py;
  return px >= 0 && py >= 0 && px < float(vp.width) && py < float(vp.height);
}

void Window::SetFullscreen(bool on) {
  // On failure fullscreen_ keeps its old value, so the next toggle asks for the same change again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    spdlog::warn("window: cannot switch fullscreen: {}", SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

void Window::ToggleFullscreen() {
  SetFullscreen(!fullscreen_);
}

void Window::GetPlacement(int& x, int& y, int& width, int& height) const {
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
}

void Window::HandleEvent(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (onFocusLost_) onFocusLost_();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      // Hiding counts as minimising. SDL may send several of these events for one change, so the
      // flag lets the callback run once per transition.
      if (!minimized_) {
        minimized_ = true;
        if (onMinimize_) onMinimize_(true);
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (minimized_) {
        minimized_ = false;
        if (onMinimize_) onMinimize_(false);
      }
      break;
    default:
      break;
  }
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
  // With vsync on, the swap itself paces the frames.
  if (vsync_ || targetFrameRate_ <= 0) return;
  uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t frame = freq / uint64_t(targetFrameRate_);
  uint64_t now = SDL_GetPerformanceCounter();
  if (lastPresent_ != 0 && now - lastPresent_ < frame) {
    // Sleeps whole milliseconds and spins through the rest. At 1,000,000 ticks per second and 60
    // fps a frame is 16,666 ticks; after 10,000 of them 6,666 remain, so it sleeps 6 ms and the
    // loop below covers what is left.
    uint64_t waitMs = (frame - (now - lastPresent_)) * 1000 / freq;
    if (waitMs > 0) SDL_Delay(Uint32(waitMs));
    while (SDL_GetPerformanceCounter() - lastPresent_ < frame) {
    }
  }
  // Stamped after the wait, so the next frame is measured from here and a late frame is not made
  // up by shorter ones.
  lastPresent_ = SDL_GetPerformanceCounter();
}

const std::vector<int>& SupportedSampleCounts() {
  static std::vector<int> counts;
  static uint32_t probed = 0;
  static bool any = false;
  // The cached list holds for one context generation. `any` tells "never probed" from a first
  // generation that happens to equal the initial 0. Without a context the result is empty and
  // nothing is recorded, so a later call probes again.
  if (any && probed == GLContext::Generation()) return counts;
  counts.clear();
  if (!GLContext::Current()) return counts;
  any = true;
  probed = GLContext::Generation();
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  GLuint probe = 0;
  glGenRenderbuffers(1, &probe);
  glBindRenderbuffer(GL_RENDERBUFFER, probe);
  for (int asked = 2; asked <= most; ++asked) {
    // Drains older errors, so the check after the allocation reports on this request alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, asked, GL_RGBA8, 4, 4);
    GLint granted = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &granted);
    // If the driver has 4 and 8 samples, requests for 2 to 4 are granted 4 and requests for 5 to 8
    // are granted 8; dropping duplicates leaves {4, 8}.
    if (glGetError() == GL_NO_ERROR && granted > 1 &&
        std::find(counts.begin(), counts.end(), granted) == counts.end())
      counts.push_back(granted);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glDeleteRenderbuffers(1, &probe);
  std::sort(counts.begin(), counts.end());
  return counts;
}

int SampleCountFor(int requested) {
  int best = 0;
  // Relies on the ascending order: the last count that fits is the largest. With {4, 8}, 6 gives 4
  // and 2 gives 0.
  for (int c : SupportedSampleCounts())
    if (c <= requested) best = c;
  return best;
}

}  // namespace rw
