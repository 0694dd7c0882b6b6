// The base of drawable interface elements: a colour, whether it takes pointer hits, and its quads.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rw {

class Texture;
class Graphic;

// One textured quad. Corners in order top-left, top-right, bottom-right, bottom-left; a graphic
// emits them in its element's local space (canvas units, y up, origin at the pivot), the canvas
// turns them into picture pixels (y down) before drawing.
struct UIQuad {
  Texture* texture = nullptr;  // null draws plain colour
  glm::vec2 pos[4];
  glm::vec2 uv[4];
  glm::vec4 color{1.0f};
  const Graphic* source = nullptr;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Whether the element stops the pointer (transparent hit areas are fine).
  bool raycastTarget = true;

  void Reflect(Fields& f) override;

  const Color& GetColor() const { return color; }
  void SetColor(const Color& c) { color = c; }
  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  // Appends this graphic's quads for a rectangle given in local space (min is the lower left).
  virtual void Populate(const Rect& local, std::vector<UIQuad>& out) = 0;

 protected:
  void AddQuad(std::vector<UIQuad>& out, Texture* texture, glm::vec2 min, glm::vec2 max,
               glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color) const;
};

}  // namespace rw
