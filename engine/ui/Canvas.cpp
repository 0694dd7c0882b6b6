// Canvas metrics and the conversions between the reference screen, canvas units and the picture.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/ActiveList.h"
#include "engine/render/Camera.h"

namespace rw {

RW_REGISTER_COMPONENT(Canvas);

void Canvas::Reflect(Fields& f) {
  f("renderMode", renderMode);
  f("referenceResolution", referenceResolution);
  f("sortingOrder", sortingOrder);
}

void Canvas::OnEnable() {
  ActiveList<Canvas>::Add(this);
}

void Canvas::OnDisable() {
  ActiveList<Canvas>::Remove(this);
}

const std::vector<Canvas*>& Canvas::Live() {
  return ActiveList<Canvas>::Items();
}

glm::vec2 Canvas::ScreenSize() {
  return {float(Camera::PixelWidth()), float(Camera::PixelHeight())};
}

namespace {
// The input module's reference screen inside the canvas: its scale in canvas units per input
// pixel and its bottom-left corner. It is centred, as the input module centres it in the picture.
struct ReferenceFrame {
  float k;
  glm::vec2 origin;
  float height;
};
ReferenceFrame FrameOf(const Canvas& c) {
  const glm::vec2 ref(Input::kReferenceWidth, Input::kReferenceHeight);
  const float k = std::min(c.referenceResolution.x / ref.x, c.referenceResolution.y / ref.y);
  return {k, (c.Size() - ref * k) * 0.5f, ref.y * k};
}
}  // namespace

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) const {
  const ReferenceFrame r = FrameOf(*this);
  return {r.origin.x + screen.x * r.k, r.origin.y + r.height - screen.y * r.k};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvas) const {
  const ReferenceFrame r = FrameOf(*this);
  return {(canvas.x - r.origin.x) / r.k, (r.origin.y + r.height - canvas.y) / r.k};
}

glm::vec2 Canvas::CanvasToPicture(glm::vec2 canvas) const {
  return {canvas.x * scaleFactor_, picture_.y - canvas.y * scaleFactor_};
}

}  // namespace rw
