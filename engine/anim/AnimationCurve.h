// Keyframe curves: authored keys with tangents, evaluated by cubic Hermite segments.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rw {

// One key of a curve. A tangent is the slope (value per time unit) on that side of the key; an
// infinite tangent on either side of a segment makes the segment a step that holds its first value.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  // What the curve does before its first key (pre) or after its last key (post).
  enum class WrapMode { Clamp, Loop, PingPong };

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd), held outside.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat tangents at both ends: starts and ends at rest.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // An empty curve evaluates to 0; a single key everywhere to its value.
  float Evaluate(float time) const;

  // Keys stay sorted by time; a key added at the time of another goes after it.
  int AddKey(const Keyframe& key);
  void SetKeys(std::vector<Keyframe> keys);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  int Length() const { return static_cast<int>(keys_.size()); }

  WrapMode PreWrapMode() const { return preWrap_; }
  WrapMode PostWrapMode() const { return postWrap_; }
  void SetPreWrapMode(WrapMode mode) { preWrap_ = mode; }
  void SetPostWrapMode(WrapMode mode) { postWrap_ = mode; }

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  float EvaluateInside(float time) const;
  float WrapTime(float time) const;

  std::vector<Keyframe> keys_;
  WrapMode preWrap_ = WrapMode::Clamp;
  WrapMode postWrap_ = WrapMode::Clamp;
};

const char* WrapModeName(AnimationCurve::WrapMode mode);

// Thrown by from_json for malformed curve data. Pointer() is the JSON pointer of the offending
// value relative to the curve's own JSON (for example "/keys/2/t"), so a loader can prefix the
// file and the curve's place in it.
class AnimationCurveError : public std::runtime_error {
 public:
  AnimationCurveError(std::string pointer, const std::string& message);
  const std::string& Pointer() const { return pointer_; }

 private:
  std::string pointer_;
};

// JSON form: {"keys":[{"t":0,"v":0,"in":0,"out":1}, ...], "preWrap":"clamp", "postWrap":"loop"}.
// "in" and "out" default to 0, the wrap modes to "clamp"; keys may come in any order.
void to_json(nlohmann::json& j, const AnimationCurve& curve);
void from_json(const nlohmann::json& j, AnimationCurve& curve);

}  // namespace rw
