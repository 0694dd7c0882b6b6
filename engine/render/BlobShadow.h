// A soft dark disc on the ground under an object: its shadow where no shadow map is drawn.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace rw {

// Put on what moves or stands on the ground (a runner, a gate post, a figure), never on the
// ground itself: a disc under a floor only greys the floor. One disc covers the object and all
// its children, however many parts they have.
class BlobShadow : public Component {
 public:
  // Scales the disc against the footprint of the object's meshes.
  float size = 1.0f;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // The disc under the shadow-casting opaque meshes of the object and its active children: its
  // centre, just above their lowest point, and its half extents along x and z. False when
  // there are no such meshes.
  bool Footprint(glm::vec3& centre, glm::vec2& halfSize) const;
};

}  // namespace rw
