// A joint from this object's rigid body to another: a hinge or a cone-twist, as ragdolls use.
#include "engine/physics/Joint.h"

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace rw {

RW_REGISTER_COMPONENT(Joint);

Joint::Joint() {
  PhysicsSystem::Register(this);
}

Joint::~Joint() {
  PhysicsSystem::Unregister(this);
}

void Joint::Reflect(Fields& f) {
  f("type", type);
  f("connectedBody", connectedBody);
  f("anchor", anchor);
  f("axis", axis);
  f("lowLimit", lowLimit);
  f("highLimit", highLimit);
  f("swingLimit", swingLimit);
  f("twistLimit", twistLimit);
  if (f.Reading() && glm::length(axis) < 1e-6f)
    f.Context().Fail(f.Pointer() + "/axis", "the axis needs a direction");
}

void Joint::OnDestroy() {
  PhysicsSystem::Unregister(this);
}

}  // namespace rw
