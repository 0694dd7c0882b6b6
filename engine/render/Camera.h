// The perspective camera component; the main one draws the picture and maps world to viewport.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/CameraMath.h"

namespace rw {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // The sky gradient behind everything.
  Color skyTop{0.42f, 0.68f, 0.98f, 1.0f};
  Color skyBottom{0.96f, 0.95f, 0.92f, 1.0f};
  float fogStart = 40.0f;
  float fogEnd = 140.0f;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // The camera tagged "MainCamera", else the first live camera; null when there is none.
  static Camera* Main();

  // x and y from 0 to 1 across the picture (bottom-left origin), z the distance in front.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // As above in pixels of the picture.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  CameraView View() const;
  CameraParams Params() const;

  // The picture's size in pixels, kept by the render system (540 x 960 until a window opens).
  static int PixelWidth() { return pixelWidth_; }
  static int PixelHeight() { return pixelHeight_; }
  static float Aspect() { return float(pixelWidth_) / float(pixelHeight_ > 0 ? pixelHeight_ : 1); }
  static void SetPixelSize(int width, int height);

 private:
  static inline int pixelWidth_ = 540;
  static inline int pixelHeight_ = 960;
};

}  // namespace rw
