// Draws a sprite image as a flat quad in its object's XY plane or as a camera-facing billboard.
#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace rw {

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Texture> sprite;
  Color color;
  bool billboard = false;
  bool additive = false;
  // World size; zero takes the image size at pixelsPerUnit.
  glm::vec2 size{0.0f};
  float pixelsPerUnit = 100.0f;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  const Color& GetColor() const { return color; }
  void SetColor(const Color& c) { color = c; }
  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // The drawn size in the object's units.
  glm::vec2 DrawSize() const;
};

}  // namespace rw
