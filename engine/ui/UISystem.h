// The interface's frame stages: layout and pointer events at input, drawing over the 3D picture.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILayout.h"

namespace rw {

class Batch2D;
class Scene;

class UISystem : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;

  // The live interface system, or null.
  static UISystem* Instance() { return instance_; }

  // Lays out the current scene's canvases and dispatches this frame's pointer input.
  void Input() override;
  // Lays out again after the frame's updates and makes sure the renderer draws the canvases.
  void Cameras() override;
  void SceneUnloading(Scene& scene) override;

  // Lays out the canvases of a scene (the current one by default) for the current screen.
  void Layout(Scene* scene = nullptr);
  const std::vector<UIElement>& Elements() const { return elements_; }
  EventSystem& Events() { return *events_; }

  // The quads of every canvas for a picture of width x height pixels, in draw order; corners
  // in picture pixels (origin top-left, y down), colours with their groups' alpha applied.
  // Needs no GL context.
  const std::vector<UIQuad>& BuildDrawList(int width, int height);
  // Draws the canvases into a batch whose target is the picture.
  void DrawTo(Batch2D& batch, int width, int height);

 private:
  void AttachToRenderer();

  static inline UISystem* instance_ = nullptr;
  std::unique_ptr<EventSystem> events_;
  std::vector<UIElement> elements_;
  std::vector<UIQuad> quads_;
  std::vector<UIQuad> scratch_;
  void* renderer_ = nullptr;
  int overlayId_ = 0;
};

}  // namespace rw
