// A capsule collider along one local axis; `height` is measured end to end, caps included.
#pragma once

#include "engine/physics/Collider.h"

namespace rw {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;  // 0 x, 1 y, 2 z

  void Reflect(Fields& f) override;
  PhysicsShape Shape() const override;
};

}  // namespace rw
