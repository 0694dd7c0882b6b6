// Position, rotation and scale of a scene object, and its place in the hierarchy.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace rw {

class SceneObject;

enum class Space { World, Self };

class Transform : public Object {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}
  ~Transform() override = default;

  SceneObject& Owner() const { return *owner_; }
  virtual bool IsRect() const { return false; }

  // Local values.
  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Moved();
  }
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Moved();
  }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Moved();
  }
  glm::vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& deg) { SetLocalRotation(QuatFromEuler(deg)); }

  // World values.
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(const glm::vec3& deg) { SetRotation(QuatFromEuler(deg)); }
  // The product of the scales up the hierarchy (exact without skewing rotations).
  glm::vec3 LossyScale() const;
  void SetLossyScale(const glm::vec3& s);

  glm::mat4 LocalMatrix() const;
  // Kept until this transform or one above it changes: most of a scene stands still.
  const glm::mat4& LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

  glm::vec3 Forward() const { return Rotation() * kForward; }
  glm::vec3 Right() const { return Rotation() * kRight; }
  glm::vec3 Up() const { return Rotation() * kUp; }

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = kUp);

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& Children() const { return children_; }
  // A direct child by name, or null.
  Transform* Find(std::string_view name) const;
  // A descendant by slash-separated path of names ("A/B/C"), or null.
  Transform* FindPath(std::string_view path) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  Transform* Root();
  bool IsChildOf(const Transform* other) const;

 private:
  friend class SceneObject;
  friend class Scene;
  // This transform and everything below it need their world matrix anew. A transform whose
  // matrix is out of date has only out-of-date ones below it, so the walk stops at the first.
  void Moved() {
    if (!worldStale_) MarkStale();
  }
  void MarkStale();

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0, 0, 0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1, 1, 1};
  mutable glm::mat4 world_{1.0f};
  mutable bool worldStale_ = true;
};

}  // namespace rw
