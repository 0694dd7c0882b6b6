// Turns a rigged character between animated and physical (ragdoll) modes, sets physics settings
// on all its bones at once, and throws designated parts off as free copies in ragdoll mode.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"

namespace rw::game {

class FXRagdoll : public Component {
 public:
  Ref<Animator> animator;
  // The procedural rig on the character, switched with the animator (any component serves).
  Ref<Component> rigBuilder;
  std::vector<Ref<Rigidbody>> rigidbodies;
  std::vector<Ref<SceneObject>> detachableObjects;
  Ref<Transform> rigRoot;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  bool IsKinematic() const { return isKinematic; }
  void SetIsKinematic(bool value);
  bool IsTrigger() const { return isTrigger; }
  void SetIsTrigger(bool value);
  const std::string& LayerName() const { return layerName; }
  // An unknown layer name is reported and changes no layer.
  void SetLayerName(const std::string& value);
  CollisionDetectionMode CollisionDetecionMode() const { return collisionDetecionMode; }
  void SetCollisionDetecionMode(CollisionDetectionMode value);
  bool EnableRagdoll() const { return enableRagdoll; }
  void SetEnableRagdoll(bool value);

  // Collects every rigid body under rigRoot (its active part), in hierarchy order.
  void FindObjects();
  // Strips every bone of its collider, joint and rigid body at once.
  void RemoveAll();

 private:
  void Detach(SceneObject& source);

  bool isKinematic = false;
  bool isTrigger = false;
  std::string layerName;
  CollisionDetectionMode collisionDetecionMode = CollisionDetectionMode::Discrete;
  bool enableRagdoll = false;
};

}  // namespace rw::game
