// The base of the collider components: a shape on a scene object, solid or a trigger.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace rw {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
 public:
  // World-space axis-aligned bounds.
  struct Bounds {
    glm::vec3 min{0.f}, max{0.f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
  };

  glm::vec3 center{0.f};  // in the object's local space
  bool isTrigger = false;

  Collider();
  ~Collider() override;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The rigid body on this object or the nearest ancestor; contacts of this collider also reach
  // the components of that body's object.
  Rigidbody* AttachedRigidbody() const;
  // As posed now (the physics world is brought up to date first).
  Bounds WorldBounds();

  virtual PhysicsShape Shape() const = 0;

 private:
  friend class PhysicsSystem;
  PhysicsCollider* proxy_ = nullptr;
  PhysicsShape shape_;
  bool trigger_ = false;
  int layer_ = 0;
  PhysicsPose pose_;
  bool posed_ = false;
  Rigidbody* body_ = nullptr;
  Transform* bodyParent_ = nullptr;  // the parent the attachment was found under
  unsigned bodyVersion_ = 0;
  size_t slot_ = 0;
};

}  // namespace rw
