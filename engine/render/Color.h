// Linear RGBA colour with float channels, as used by materials, lights and texts.
#pragma once

#include <glm/vec4.hpp>

namespace rw {

using Color = glm::vec4;

inline Color Rgba(float r, float g, float b, float a = 1.0f) {
  return Color(r, g, b, a);
}

}  // namespace rw
