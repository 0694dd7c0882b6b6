// The line renderer component.
#include "engine/render/LineRenderer.h"

#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"
#include "engine/render/RenderFields.h"

namespace rw {

// Registers the line component, reflects its fields, keeps it in the active list while enabled and
// guards point access by index.
RW_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::Reflect(Fields& f) {
  f("positions", positions);
  f("loop", loop);
  f("useWorldSpace", useWorldSpace);
  f("width", width);
  f("widthMultiplier", widthMultiplier);
  f("startColor", startColor);
  f("endColor", endColor);
}

void LineRenderer::OnEnable() {
  ActiveList<LineRenderer>::Add(this);
}

void LineRenderer::OnDisable() {
  ActiveList<LineRenderer>::Remove(this);
  SetVisibleFlag(false);
}

glm::vec3 LineRenderer::GetPosition(int i) const {
  // A bad index reads as the origin: with 3 points, both 3 and -1 give (0, 0, 0). The sign is
  // tested first because casting -1 to size_t wraps to a huge value.
  if (i < 0 || size_t(i) >= positions.size()) return glm::vec3(0.0f);
  return positions[size_t(i)];
}

void LineRenderer::SetPosition(int i, const glm::vec3& p) {
  if (i < 0 || size_t(i) >= positions.size()) return;
  positions[size_t(i)] = p;
}

}  // namespace rw
