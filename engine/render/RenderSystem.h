// The render system: steps particles every frame and, when a GL context exists, draws the
// scene through the main camera, the interface overlays on top, and takes screenshots.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/AutoQuality.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Window.h"

namespace rw {

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  // The live render system, or null (the frame loop creates one).
  static RenderSystem* Instance() { return instance_; }

  // Opens the game window with its GL context; drawing starts with the next frame.
  bool OpenWindow(const WindowOptions& options, std::string& error);
  // A hidden window on the offscreen driver: frames are drawn but not shown.
  bool OpenHeadless(int width, int height, std::string& error);
  // Uses a window someone else owns (tests); null detaches.
  void UseWindow(Window* window);
  Window* GetWindow() const { return window_; }
  void CloseWindow();

  // Forward SDL events so resizes and minimise/restore are seen.
  void HandleEvent(const SDL_Event& event);

  // Writes the picture of the current frame to a PNG once it is drawn (at the end of Draw).
  void RequestScreenshot(const std::string& path);
  bool ScreenshotPending() const { return !screenshotPath_.empty(); }
  // Called after a requested screenshot was written (ok) or failed (error says why).
  std::function<void(bool ok, const std::string& pathOrError)> onScreenshot;
  // Draws the scene now and writes it to path; false with error when there is no context or
  // the file cannot be written.
  bool TakeScreenshot(const std::string& path, std::string& error);
  // Draws the scene now and reads the picture back.
  bool Capture(Image& out);

  // Interface drawing after the 3D picture, in order of registration; the batch is in pixels
  // of the picture (top-left origin).
  int AddOverlay(std::function<void(Batch2D& batch, int width, int height)> overlay);
  void RemoveOverlay(int id);

  // Swap buffers at the end of Draw (on for a visible window).
  void SetPresent(bool present) { present_ = present; }
  // Draw only the frames a screenshot asks for (for runs no one watches). Skipped frames still
  // step the particles and keep the picture size, so what is captured is the same.
  void SetDrawOnlyCaptured(bool on) { drawOnlyCaptured_ = on; }

  // Automatic quality for a visible window (on by default; headless runs are never timed).
  void SetAutoQuality(bool on) { autoQualityOn_ = on; }
  const AutoQuality& GetAutoQuality() const { return autoQuality_; }

  const FrameStats& Stats() const { return renderer_.Stats(); }
  FrameRenderer& Renderer() { return renderer_; }

  void Draw() override;
  void SceneUnloading(Scene& scene) override;

  // Advances every live particle system (done by Draw; public for loops that do not draw).
  static void StepParticles(float scaledDelta, float unscaledDelta);

 private:
  void BuildQueue();
  void DrawFrame();
  void DrawOverlays(const ViewportRect& vp);
  void TimeFrame();

  static inline RenderSystem* instance_ = nullptr;
  std::unique_ptr<Window> ownWindow_;
  Window* window_ = nullptr;
  FrameRenderer renderer_;
  RenderQueue queue_;
  std::string screenshotPath_;
  bool present_ = false;
  bool drawOnlyCaptured_ = false;
  bool autoQualityOn_ = true;
  AutoQuality autoQuality_;
  std::chrono::steady_clock::time_point lastPresent_{};
  struct Overlay {
    int id;
    std::function<void(Batch2D&, int, int)> draw;
  };
  std::vector<Overlay> overlays_;
  int nextOverlay_ = 1;
};

// The engine-wide quality level; the render system applies it at the next frame.
//
// SetQualityLevel is the game's own setting (a start-up default, a saved level restored, a
// level re-applied): automatic quality may still step down from it. ChooseQualityLevel is the
// player's explicit choice (the settings page): it is applied the same way, and from then on
// automatic quality never changes the level. Automatic quality times a visible window's first
// seconds of play and steps the level down, never up, while the frame rate cannot be held.
void SetQualityLevel(QualityLevel level);
void ChooseQualityLevel(QualityLevel level);
QualityLevel GetQualityLevel();
bool QualityChosenByPlayer();
// Forgets the player's choice (a fresh start, tests).
void ResetQualityChoice();

}  // namespace rw
