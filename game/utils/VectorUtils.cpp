// Angle/length and range helpers over two-component vectors.
#include "game/utils/VectorUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"

namespace rw::game {

float VectorUtils::GetRad(glm::vec2 v) {
  // atan2 of (-0, -0) is -pi; a vector with no direction has none to keep.
  if (v.x == 0.0f && v.y == 0.0f) return 0.0f;
  return std::atan2(v.y, v.x);
}

float VectorUtils::GetDeg(glm::vec2 v) {
  return GetRad(v) * 57.29578f;
}

void VectorUtils::SetMag(glm::vec2& v, float mag) {
  float a = GetRad(v);
  v = {std::cos(a) * mag, std::sin(a) * mag};
}

void VectorUtils::ClampMag(glm::vec2& v, float mag) {
  // Lower bound first, then upper, so a negative mag wins over the length.
  float length = glm::length(v);
  if (length < 0.0f) {
    length = 0.0f;
  } else if (length > mag) {
    length = mag;
  }
  SetMag(v, length);
}

void VectorUtils::SetRad(glm::vec2& v, float rad) {
  float m = glm::length(v);
  v = {m * std::cos(rad), m * std::sin(rad)};
}

void VectorUtils::SetDeg(glm::vec2& v, float deg) {
  SetRad(v, deg * 0.017453292f);
}

void VectorUtils::SetRadMag(glm::vec2& v, float rad, float mag) {
  v = {std::cos(rad) * mag, std::sin(rad) * mag};
}

float VectorUtils::Random(glm::vec2 v) {
  float lo = std::min(v.x, v.y);
  float hi = std::max(v.x, v.y);
  return std::clamp(rw::Random::Range(lo, hi), lo, hi);
}

int VectorUtils::Random(glm::ivec2 v) {
  int lo = std::min(v.x, v.y);
  int hi = std::max(v.x, v.y);
  // The engine's integer draw excludes its upper bound; hi + 1 must not overflow.
  if (hi < std::numeric_limits<int>::max()) return rw::Random::Range(lo, hi + 1);
  if (lo > std::numeric_limits<int>::min()) return rw::Random::Range(lo - 1, hi) + 1;
  return rw::Random::Range(lo, hi);
}

float VectorUtils::PercentOf(glm::vec2 v, float value) {
  return (value - v.x) / (v.y - v.x);
}

float VectorUtils::PercentBy(glm::vec2 v, float percent) {
  return v.x + (v.y - v.x) * percent;
}

}  // namespace rw::game
