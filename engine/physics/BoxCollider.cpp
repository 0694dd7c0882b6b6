// A box collider: full extents `size` about the centre, scaled with its object.
#include "engine/physics/BoxCollider.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"

namespace rw {

RW_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("size", size);
  f.Require("size", size.x >= 0 && size.y >= 0 && size.z >= 0, "a size of 0 or more on every axis");
}

PhysicsShape BoxCollider::Shape() const {
  PhysicsShape s;
  s.kind = PhysicsShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace rw
