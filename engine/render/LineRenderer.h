// Draws a camera-facing ribbon through a list of points, open or closed.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace rw {

class LineRenderer : public Renderer {
 public:
  std::vector<glm::vec3> positions;
  bool loop = false;
  // Points in world space, or in the object's local space.
  bool useWorldSpace = true;
  float width = 1.0f;
  float widthMultiplier = 1.0f;
  Color startColor;
  Color endColor;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  int PositionCount() const { return int(positions.size()); }
  // New points start at the origin.
  void SetPositionCount(int count) { positions.resize(size_t(count < 0 ? 0 : count)); }
  glm::vec3 GetPosition(int i) const;
  // Out-of-range indices are ignored.
  void SetPosition(int i, const glm::vec3& p);
  void SetPositions(const std::vector<glm::vec3>& points) { positions = points; }
  bool Loop() const { return loop; }
  void SetLoop(bool on) { loop = on; }
  float WidthMultiplier() const { return widthMultiplier; }
  void SetWidthMultiplier(float w) { widthMultiplier = w; }
  bool UseWorldSpace() const { return useWorldSpace; }
  void SetUseWorldSpace(bool on) { useWorldSpace = on; }
};

}  // namespace rw
