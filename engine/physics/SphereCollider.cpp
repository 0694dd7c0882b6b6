// A sphere collider; its radius grows with the largest axis of its object's scale.
#include "engine/physics/SphereCollider.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"

namespace rw {

RW_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("radius", radius);
  f.Require("radius", radius >= 0, "a radius of 0 or more");
}

PhysicsShape SphereCollider::Shape() const {
  PhysicsShape s;
  s.kind = PhysicsShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace rw
