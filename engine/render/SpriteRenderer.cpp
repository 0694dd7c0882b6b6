// The sprite renderer component.
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"
#include "engine/render/RenderFields.h"

namespace rw {

// Registers the sprite component, reflects its fields and keeps it in the active list only while
// enabled.
RW_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Reflect(Fields& f) {
  f("sprite", sprite);
  f("color", color);
  f("billboard", billboard);
  f("additive", additive);
  f("size", size);
  f("pixelsPerUnit", pixelsPerUnit);
}

void SpriteRenderer::OnEnable() {
  ActiveList<SpriteRenderer>::Add(this);
}

void SpriteRenderer::OnDisable() {
  ActiveList<SpriteRenderer>::Remove(this);
  SetVisibleFlag(false);
}

// An explicit size needs both sides positive. Otherwise a 200 x 100 image at 100 pixels per unit
// gives 2 x 1, and a missing image gives 1 x 1.
glm::vec2 SpriteRenderer::DrawSize() const {
  if (size.x > 0 && size.y > 0) return size;
  if (!sprite || sprite->Width() <= 0 || pixelsPerUnit <= 0) return glm::vec2(1.0f);
  return glm::vec2(float(sprite->Width()), float(sprite->Height())) / pixelsPerUnit;
}

}  // namespace rw
