// The root of an interface: a screen overlay fitted to the picture, or a canvas placed in the
// world.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw {

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // The screen the overlay is authored for; the picture is fitted to it and the canvas grows in
  // the other direction when the picture has another aspect.
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  // Overlays with a higher order draw on top and take pointer events first.
  int sortingOrder = 0;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  // The canvases that are enabled and active, in any scene, in the order they were enabled.
  static const std::vector<Canvas*>& Live();

  bool IsOverlay() const { return renderMode == RenderMode::ScreenSpaceOverlay; }
  // Canvas units per picture pixel's inverse: picture pixels = canvas units * ScaleFactor().
  float ScaleFactor() const { return scaleFactor_; }
  // The canvas size in canvas units (the reference resolution, grown to the picture's aspect).
  glm::vec2 Size() const { return size_; }
  // The picture this canvas was last laid out for, in pixels.
  glm::vec2 Picture() const { return picture_; }

  // Reference-screen pixels (1080 x 1920, y down) to canvas units (origin bottom-left, y up),
  // and back. The reference screen sits centred in the picture, as the input module maps it.
  glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
  glm::vec2 CanvasToScreen(glm::vec2 canvas) const;
  // Canvas units to picture pixels (origin top-left, y down).
  glm::vec2 CanvasToPicture(glm::vec2 canvas) const;

  // The size of the picture the overlays fit: the main camera's picture, kept by the renderer.
  static glm::vec2 ScreenSize();

  // Set by the layout pass.
  void SetMetrics(glm::vec2 picture, float scaleFactor, glm::vec2 size) {
    picture_ = picture;
    scaleFactor_ = scaleFactor;
    size_ = size;
  }

 private:
  float scaleFactor_ = 0.5f;
  glm::vec2 size_{1080.0f, 1920.0f};
  glm::vec2 picture_{540.0f, 960.0f};
};

}  // namespace rw

RW_ENUM_NAMES(rw::Canvas::RenderMode, "ScreenSpaceOverlay", "WorldSpace");
