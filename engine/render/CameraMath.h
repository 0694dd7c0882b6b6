// View and projection for a perspective camera, and the world-to-viewport mapping.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace rw {

// The world is y-up with cameras looking along their local +Z and +X to the right.
struct CameraParams {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float aspect = 9.0f / 16.0f;
};

struct CameraView {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float nearClip = 0.3f;
  float farClip = 1000.0f;
};

CameraView MakeCameraView(const CameraParams& params);

// x and y from 0 to 1 across the picture (bottom-left origin); z is the distance in front of
// the camera along its forward axis (negative behind it).
glm::vec3 WorldToViewportPoint(const CameraView& camera, const glm::vec3& world);

// A rotation whose +Z looks along direction with +Y as close to up as possible.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace rw
