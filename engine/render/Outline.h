// An outline highlight around the meshes of its object and its children.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rw {

class Mesh;
class MeshRenderer;
struct OutlineDraw;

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

  // One draw per mesh of the object and its active children, each with the coarse hull of its
  // shape, appended to out.
  void Gather(std::vector<OutlineDraw>& out) const;

  // The mesh the outline of a renderer is drawn from: a coarse copy of a built-in shape (tens to
  // a few hundred triangles where the shape has up to a thousand; coarser still for a part under
  // half a unit across, worldExtent being its largest extent in the world), whose silhouette
  // lies within about a pixel of the real one at a toy's size on screen. Any other mesh is its
  // own hull.
  static Mesh* HullFor(const MeshRenderer& renderer, float worldExtent);
};

}  // namespace rw
