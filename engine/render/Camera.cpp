// The camera component.
#include "engine/render/Camera.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"

namespace rw {

// Keeps the live cameras in a shared list and turns one camera's transform and lens fields into
// matrices and screen positions. Enabling adds a camera to the list that Main() searches. Params()
// gathers its state, View() makes matrices from that, and the point mappings build on View(). The
// pixel size is static, so all cameras share it.
RW_REGISTER_COMPONENT(Camera);

void Camera::Reflect(Fields& f) {
  f("fieldOfView", fieldOfView);
  f("nearClipPlane", nearClipPlane);
  f("farClipPlane", farClipPlane);
  f("skyTop", skyTop);
  f("skyBottom", skyBottom);
  f("fogStart", fogStart);
  f("fogEnd", fogEnd);
}

void Camera::OnEnable() {
  ActiveList<Camera>::Add(this);
}
void Camera::OnDisable() {
  ActiveList<Camera>::Remove(this);
}

Camera* Camera::Main() {
  auto& all = ActiveList<Camera>::Items();
  for (Camera* c : all)
    if (c->Owner().CompareTag("MainCamera")) return c;
  return all.empty() ? nullptr : all.front();
}

void Camera::SetPixelSize(int width, int height) {
  // A zero or negative size keeps the last good one, so Aspect() stays positive.
  if (width > 0 && height > 0) {
    pixelWidth_ = width;
    pixelHeight_ = height;
  }
}

CameraParams Camera::Params() const {
  CameraParams p;
  p.position = GetTransform().Position();
  p.rotation = GetTransform().Rotation();
  p.fieldOfView = fieldOfView;
  p.nearClip = nearClipPlane;
  p.farClip = farClipPlane;
  p.aspect = Aspect();
  return p;
}

CameraView Camera::View() const {
  return MakeCameraView(Params());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  return rw::WorldToViewportPoint(View(), world);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * float(pixelWidth_), v.y * float(pixelHeight_), v.z};
}

}  // namespace rw
