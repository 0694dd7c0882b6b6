// A capsule collider along one local axis; `height` is measured end to end, caps included.
#include "engine/physics/CapsuleCollider.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"

namespace rw {

RW_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("radius", radius);
  f("height", height);
  f.Require("radius", radius >= 0, "a radius of 0 or more");
  f.Require("height", height >= 0, "a height of 0 or more");
  f("direction", direction);
  if (f.Reading() && (direction < 0 || direction > 2))
    f.Context().Fail(f.Pointer() + "/direction", "expected 0 (x), 1 (y) or 2 (z)");
}

PhysicsShape CapsuleCollider::Shape() const {
  PhysicsShape s;
  s.kind = PhysicsShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace rw
