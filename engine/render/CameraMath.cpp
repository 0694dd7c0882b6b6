// Camera matrices. The engine's world keeps +Z forward, GL's eye space looks down -Z: the view
// matrix mirrors Z, and the renderer treats clockwise triangles as front faces to match.
#include "engine/render/CameraMath.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace rw {

CameraView MakeCameraView(const CameraParams& p) {
  CameraView v;
  glm::mat4 world = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation);
  v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
  v.projection = glm::perspective(glm::radians(p.fieldOfView), p.aspect > 0 ? p.aspect : 1.0f,
                                  p.nearClip, p.farClip);
  v.viewProjection = v.projection * v.view;
  v.position = p.position;
  v.forward = p.rotation * glm::vec3(0, 0, 1);
  v.right = p.rotation * glm::vec3(1, 0, 0);
  v.up = p.rotation * glm::vec3(0, 1, 0);
  v.nearClip = p.nearClip;
  v.farClip = p.farClip;
  return v;
}

glm::vec3 WorldToViewportPoint(const CameraView& camera, const glm::vec3& world) {
  glm::vec4 clip = camera.viewProjection * glm::vec4(world, 1.0f);
  float depth = glm::dot(world - camera.position, camera.forward);
  float w = clip.w;
  if (std::abs(w) < 1e-6f) w = 1e-6f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
  float len = glm::length(direction);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = direction / len;
  glm::vec3 u = up;
  if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = glm::vec3(0, 0, 1);
  return glm::quatLookAtLH(f, u);
}

}  // namespace rw
