// An outline highlight around the meshes of its object and its children.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rw {

class Outline : public Component {
 public:
  Color outlineColor{0.12f, 0.1f, 0.2f, 1.0f};
  // In pixels of a 960-pixel-tall picture; scaled with the real picture height.
  float outlineWidth = 4.0f;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  float OutlineWidth() const { return outlineWidth; }
  void SetOutlineWidth(float w) { outlineWidth = w; }
  const Color& OutlineColor() const { return outlineColor; }
  void SetOutlineColor(const Color& c) { outlineColor = c; }
};

}  // namespace rw
