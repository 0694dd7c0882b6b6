// A joint from this object's rigid body to another: a hinge or a cone-twist, as ragdolls use.
#pragma once

#include <glm/glm.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"

namespace rw {

class PhysicsSystem;
class Rigidbody;

class Joint : public Component {
 public:
  enum class Type { Hinge, ConeTwist };

  Type type = Type::ConeTwist;
  Ref<Rigidbody> connectedBody;
  glm::vec3 anchor{0.f};          // in this object's local space
  glm::vec3 axis{1.f, 0.f, 0.f};  // local: the hinge axis, or the cone's twist axis
  float lowLimit = -90.f;         // hinge, degrees
  float highLimit = 90.f;
  float swingLimit = 45.f;  // cone-twist, degrees
  float twistLimit = 30.f;

  Joint();
  ~Joint() override;

  void Reflect(Fields& f) override;
  void OnDestroy() override;

  // Made when both bodies exist and the joint is active; the limits are read then.
  bool Connected() const { return proxy_ != nullptr; }

 private:
  friend class PhysicsSystem;
  PhysicsJoint* proxy_ = nullptr;
  Rigidbody* own_ = nullptr;
  Rigidbody* other_ = nullptr;
  size_t slot_ = 0;
};

}  // namespace rw

RW_ENUM_NAMES(rw::Joint::Type, "Hinge", "ConeTwist");
