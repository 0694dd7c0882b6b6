// A sphere collider; its radius grows with the largest axis of its object's scale.
#pragma once

#include "engine/physics/Collider.h"

namespace rw {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  void Reflect(Fields& f) override;
  PhysicsShape Shape() const override;
};

}  // namespace rw
