// The scene's directional light (it shines along its object's forward axis) with ambient.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rw {

class Light : public Component {
 public:
  Color color{1.0f, 0.97f, 0.92f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.45f;
  Color ambientSky{0.52f, 0.55f, 0.62f, 1.0f};
  Color ambientGround{0.42f, 0.40f, 0.40f, 1.0f};

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  float Intensity() const { return intensity; }
  void SetIntensity(float v) { intensity = v; }
  const Color& GetColor() const { return color; }
  void SetColor(const Color& c) { color = c; }

  // The first live light, or null.
  static Light* Main();
};

}  // namespace rw
