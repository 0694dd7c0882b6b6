// A box collider: full extents `size` about the centre, scaled with its object.
#pragma once

#include "engine/physics/Collider.h"

namespace rw {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.f};

  void Reflect(Fields& f) override;
  PhysicsShape Shape() const override;
};

}  // namespace rw
