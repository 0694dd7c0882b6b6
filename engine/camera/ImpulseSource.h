// A camera-shake emitter: each GenerateImpulse adds a short decaying shake to the live camera.
#pragma once

#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw {

class ImpulseSource : public Component {
 public:
  // Peak offset of the camera in world units.
  float amplitude = 0.25f;
  float duration = 0.4f;
  // Shakes per second.
  float frequency = 15.0f;
  // The main direction of the shake.
  glm::vec3 direction{0.0f, -1.0f, 0.0f};

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  void GenerateImpulse() { GenerateImpulse(1.0f); }
  // Scales the amplitude by force.
  void GenerateImpulse(float force);

  // The summed camera offset of every running impulse at game time `now`.
  static glm::vec3 Offset(double now);
  static int ActiveCount(double now);
  static void ClearAll();
};

}  // namespace rw
