// Two-component vectors read as an angle and a length, or as a value range.
#pragma once

#include <glm/vec2.hpp>

namespace rw::game {

// Angles in radians unless the name says degrees. A vector passed by reference changes in place.
class VectorUtils {
 public:
  // The zero vector (of either sign) has angle 0.
  static float GetRad(glm::vec2 v);
  static float GetDeg(glm::vec2 v);
  static void SetMag(glm::vec2& v, float mag);
  // Shortens v to at most mag. A negative mag turns v around to length -mag.
  static void ClampMag(glm::vec2& v, float mag);
  static void SetRad(glm::vec2& v, float rad);
  static void SetDeg(glm::vec2& v, float deg);
  static void SetRadMag(glm::vec2& v, float rad, float mag);

  // Uniform in [v.x, v.y], both ends included; a reversed range draws from [v.y, v.x].
  static float Random(glm::vec2 v);
  static int Random(glm::ivec2 v);

  // Where value sits in the range (0 at v.x, 1 at v.y), not clamped; infinite or NaN when
  // v.x == v.y.
  static float PercentOf(glm::vec2 v, float value);
  static float PercentBy(glm::vec2 v, float percent);
};

}  // namespace rw::game
