// Shared fields of drawable interface elements.
#include "engine/ui/Graphic.h"

namespace rw {

void Graphic::Reflect(Fields& f) {
  f("color", color);
  f("raycastTarget", raycastTarget);
}

void Graphic::AddQuad(std::vector<UIQuad>& out, Texture* texture, glm::vec2 min, glm::vec2 max,
                      glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& c) const {
  if (max.x <= min.x || max.y <= min.y) return;
  UIQuad q;
  q.texture = texture;
  // Local space has y up; texture v = 0 is the top of the image.
  q.pos[0] = {min.x, max.y};
  q.pos[1] = {max.x, max.y};
  q.pos[2] = {max.x, min.y};
  q.pos[3] = {min.x, min.y};
  q.uv[0] = {uvMin.x, uvMin.y};
  q.uv[1] = {uvMax.x, uvMin.y};
  q.uv[2] = {uvMax.x, uvMax.y};
  q.uv[3] = {uvMin.x, uvMax.y};
  q.color = c;
  q.source = this;
  out.push_back(q);
}

}  // namespace rw
