// Transform math and hierarchy bookkeeping.
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"

namespace rw {

// Converts between the local and world values of transforms and maintains the links between
// parents and children. Local position, rotation and scale are what is stored; world setters turn
// their input back into local values through the parent. The world matrix is a cache: a change
// marks this transform and those below it stale, and the next read rebuilds it. Euler angles turn
// about z first, then x, then y, and both conversions must keep that order. The rectangle layout
// of RectTransform is worked out here too.
glm::quat QuatFromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, kRight);
  const glm::quat qy = glm::angleAxis(r.y, kUp);
  const glm::quat qz = glm::angleAxis(r.z, kForward);
  return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuat(const glm::quat& qIn) {
  // Inverse of qy * qx * qz: decompose the rotation matrix for the Y-X-Z order.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]; element (row r, col c) = m[c][r].
  const float sx = -m[2][1];  // -(row1,col2)
  float x, y, z;
  // Near x = 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so z
  // becomes 0 and y takes the combined turn. For example, x 90, y 50, z 20 comes back as x 90, y
  // 30, z 0.
  if (sx > 0.99999f || sx < -0.99999f) {
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  } else {
    x = std::asin(std::clamp(sx, -1.f, 1.f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Brings each angle into the range from 0 up to 360, so -90 becomes 270. Values just short of
    // a full turn become 0, or rounding noise around zero would read as nearly 360.
    deg[i] = std::fmod(deg[i], 360.f);
    if (deg[i] < 0) deg[i] += 360.f;
    if (deg[i] >= 359.9995f) deg[i] = 0;
  }
  return deg;
}

glm::mat4 Transform::LocalMatrix() const {
  // Built so that a point is scaled first, then rotated, then moved.
  glm::mat4 m = glm::translate(glm::mat4(1), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  return m;
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
  if (worldStale_) {
    // Reading the parent's matrix refreshes the parent as well. This keeps the rule Moved relies
    // on: a fresh matrix never sits below a stale one.
    world_ = parent_ ? parent_->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
    worldStale_ = false;
  }
  return world_;
}

void Transform::MarkStale() {
  worldStale_ = true;
  for (Transform* c : children_) c->Moved();
}

glm::vec3 Transform::Position() const {
  return parent_ ? glm::vec3(parent_->LocalToWorldMatrix() * glm::vec4(localPosition_, 1))
                 : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Moved();
}

glm::quat Transform::Rotation() const {
  return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
  // World rotation is parent * local, so the local one is the parent's inverse * world.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : glm::normalize(q);
  Moved();
}

glm::vec3 Transform::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetLossyScale(const glm::vec3& s) {
  if (!parent_) {
    localScale_ = s;
  } else {
    const glm::vec3 ps = parent_->LossyScale();
    // With a parent scale of 2, a wanted 6 is stored as 3. A parent scale of 0 cannot be divided
    // out, so the value is stored as it is.
    for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0 ? s[i] / ps[i] : s[i];
  }
  Moved();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  if (space == Space::World) {
    SetPosition(Position() + delta);
  } else {
    // The delta is rotated but not scaled: an object at scale 2 still moves 1 world unit for a
    // delta of 1.
    SetPosition(Position() + Rotation() * delta);
  }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat q = QuatFromEuler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * Rotation());
  }
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& up) {
  const glm::vec3 dir = worldPoint - Position();
  // A target at the object's own position gives no direction, and normalizing a zero vector would
  // divide by zero.
  if (glm::dot(dir, dir) < 1e-12f) return;
  // quatLookAtLH points +z at the target, matching our forward axis.
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // Has to be read before the links change, as it depends on the old parents.
  const bool wasActive = owner_->ActiveInHierarchy();
  glm::vec3 wp{}, ws{};
  glm::quat wr{};
  if (keepWorld) {
    wp = Position();
    wr = Rotation();
    ws = LossyScale();
  }
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Moved();
  if (keepWorld) {
    // The setters convert through the new parent, so they can only run after the relinking.
    SetPosition(wp);
    SetRotation(wr);
    SetLossyScale(ws);
  }
  // Comes last so that lifecycle calls find the object at its final place in the tree.
  owner_->PropagateActive(wasActive);
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->Owner().Name() == name) return c;
  }
  return nullptr;
}

Transform* Transform::FindPath(std::string_view path) const {
  const Transform* cur = this;
  // "A/B" looks for "A", cuts off "A/", then looks for "B" below it. A missing part makes cur null
  // and ends the walk; an empty path gives this transform itself.
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    cur = cur->Find(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the end position is allowed: among three siblings, index 5
  // becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

Rect RectTransform::ComputeRect(const Rect& parent) const {
  const glm::vec2 aMin = parent.min + parent.size * anchorMin;
  const glm::vec2 aMax = parent.min + parent.size * anchorMax;
  // sizeDelta is added to the span between the anchors. With a parent from 0 to 100, anchors 0 and
  // 1, sizeDelta -20, pivot 0.5 and anchoredPosition 0, the size is 80, the pivot lies at 50 and
  // the rectangle runs from 10 to 90.
  const glm::vec2 size = (aMax - aMin) + sizeDelta;
  const glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  return Rect{pivotPos - size * pivot, size};
}

void RectTransform::SetOffsetMin(const glm::vec2& v) {
  // The opposite offset is fetched before the fields change, so that it stays put while this one
  // moves. With the other at -10, v = 10 and pivot 0.5, sizeDelta becomes -20 and anchoredPosition
  // 0.
  const glm::vec2 offsetMax = OffsetMax();
  sizeDelta = offsetMax - v;
  anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(const glm::vec2& v) {
  const glm::vec2 offsetMin = OffsetMin();
  sizeDelta = v - offsetMin;
  anchoredPosition = offsetMin + sizeDelta * pivot;
}

}  // namespace rw
