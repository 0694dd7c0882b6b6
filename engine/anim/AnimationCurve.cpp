// Keyframe curve evaluation, wrapping and its JSON form.
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace rw {

namespace {

// Evaluates keyframe curves and converts them to and from JSON. Evaluation folds the time into the
// key range by the wrap mode, then finds the segment around it by binary search and blends its two
// keys. Both steps rely on keys_ being sorted by time: the constructor, the factories and
// from_json all go through SetKeys, which sorts, and AddKey inserts in place. Reading carries a
// JSON pointer down to each value, so an error names the exact spot.
bool EarlierKey(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

// A positive remainder, so that times before the first key wrap the same way as times after.
float PositiveMod(float x, float period) {
  float r = std::fmod(x, period);
  // fmod keeps the sign of x: for x = -0.5 and period 2 it gives -0.5, which becomes 1.5.
  return r < 0.0f ? r + period : r;
}

// Tangents are slopes per time unit while s runs from 0 to 1, so each is scaled by dt. With keys
// (0, 0) and (2, 4) and flat tangents, time 1 gives s = 0.5 and h01 = 0.5, hence the value 2.
float Hermite(const Keyframe& k0, const Keyframe& k1, float time) {
  float dt = k1.time - k0.time;
  // Keys at the same time would divide by zero below; the later one wins.
  if (!(dt > 0.0f)) return k1.value;
  // Has to come before the blend: at s = 0 the tangent weights are 0, and 0 times infinity is NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  float s = (time - k0.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  // With both tangents equal to the chord's slope the cubic reduces to a straight line. Equal
  // times have no slope, so 0 stands in for the division by zero.
  float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
  return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // The index is taken before the insert, which may invalidate iterators. Adding time 1 to keys at
  // 0, 1, 1, 2 returns 3, and the key at 2 moves up to index 4.
  auto index = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey) - keys_.begin();
  keys_.insert(keys_.begin() + index, key);
  return static_cast<int>(index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // Stable, so keys sharing a time keep their given order. That order matters: at the shared time
  // the last of them supplies the value, which is how a jump is authored.
  std::stable_sort(keys.begin(), keys.end(), EarlierKey);
  keys_ = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // NaN fails every comparison, so it would slip through the wrapping and the search; it is
  // answered here with the first key's value.
  if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
  return EvaluateInside(WrapTime(time));
}

float AnimationCurve::WrapTime(float time) const {
  float first = keys_.front().time;
  float last = keys_.back().time;
  // The last key's time is inside the range, so a loop over 0 to 2 gives the last value at time 2,
  // but the first value at time 4.
  if (time >= first && time <= last) return time;
  WrapMode mode = time < first ? preWrap_ : postWrap_;
  float range = last - first;
  // A zero range or an infinite time would make fmod return NaN, so both fall back to clamping
  // whatever the mode.
  if (mode == WrapMode::Clamp || !(range > 0.0f) || !std::isfinite(time)) {
    return std::clamp(time, first, last);
  }
  if (mode == WrapMode::Loop) return first + PositiveMod(time - first, range);
  // One period is a trip there and back. Over 0 to 2 the period is 4: time 5 gives m = 1 and stays
  // 1, time 3 gives m = 3 and is mirrored to 1.
  float m = PositiveMod(time - first, 2.0f * range);
  return m <= range ? first + m : first + 2.0f * range - m;
}

float AnimationCurve::EvaluateInside(float time) const {
  // The segment whose start is the last key at or before the time.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // Reached at the last key's own time, where no later key exists to form a segment.
  if (next == keys_.end()) return keys_.back().value;
  if (next == keys_.begin()) return keys_.front().value;
  return Hermite(*(next - 1), *next, time);
}

const char* WrapModeName(AnimationCurve::WrapMode mode) {
  switch (mode) {
    case AnimationCurve::WrapMode::Loop:
      return "loop";
    case AnimationCurve::WrapMode::PingPong:
      return "pingPong";
    case AnimationCurve::WrapMode::Clamp:
      break;
  }
  // Placed after the switch so that every path returns a name. The names must match those ReadWrap
  // accepts, or saved curves would not load.
  return "clamp";
}

// An empty pointer means the curve itself; the message shows it as "/", while Pointer() stays
// empty. The base is initialised before pointer_, so the message is composed before the string is
// moved away.
AnimationCurveError::AnimationCurveError(std::string pointer, const std::string& message)
    : std::runtime_error((pointer.empty() ? std::string("/") : pointer) + ": " + message),
      pointer_(std::move(pointer)) {}

namespace {

using nlohmann::json;

// Escapes a field name as JSON Pointer requires, so a slash in a name is not read as a level:
// "a/b" becomes "/a~1b".
std::string PointerToken(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return "/" + out;
}

float ReadFloat(const json& v, const std::string& where) {
  if (!v.is_number()) throw AnimationCurveError(where, "expected a number");
  double d = v.get<double>();
  // Checked while still a double: 1e39 is a valid double but beyond a float, and narrowing it
  // would be undefined.
  if (std::abs(d) > std::numeric_limits<float>::max()) {
    throw AnimationCurveError(where, "number out of range for a float");
  }
  return static_cast<float>(d);
}

// Tangents may be infinite (a step), which plain JSON numbers cannot say.
float ReadTangent(const json& v, const std::string& where) {
  if (v.is_string()) {
    if (v == "inf") return std::numeric_limits<float>::infinity();
    if (v == "-inf") return -std::numeric_limits<float>::infinity();
    throw AnimationCurveError(where, "expected a number, \"inf\" or \"-inf\"");
  }
  return ReadFloat(v, where);
}

json WriteTangent(float t) {
  if (std::isinf(t)) return t > 0 ? "inf" : "-inf";
  return t;
}

// Comparing a JSON value of another type with a string is simply false, so numbers and null also
// reach the error at the end.
AnimationCurve::WrapMode ReadWrap(const json& v, const std::string& where) {
  if (v == "clamp") return AnimationCurve::WrapMode::Clamp;
  if (v == "loop") return AnimationCurve::WrapMode::Loop;
  if (v == "pingPong") return AnimationCurve::WrapMode::PingPong;
  throw AnimationCurveError(where, "expected \"clamp\", \"loop\" or \"pingPong\"");
}

Keyframe ReadKey(const json& j, const std::string& where) {
  if (!j.is_object()) throw AnimationCurveError(where, "expected a key object {\"t\", \"v\"}");
  Keyframe key;
  bool hasTime = false;
  bool hasValue = false;
  for (const auto& [name, v] : j.items()) {
    std::string at = where + PointerToken(name);
    if (name == "t") {
      key.time = ReadFloat(v, at);
      hasTime = true;
    } else if (name == "v") {
      key.value = ReadFloat(v, at);
      hasValue = true;
    } else if (name == "in") {
      key.inTangent = ReadTangent(v, at);
    } else if (name == "out") {
      key.outTangent = ReadTangent(v, at);
    } else {
      throw AnimationCurveError(at, "unknown key field; expected t, v, in or out");
    }
  }
  // The pointer names the absent field, as if it were there.
  if (!hasTime) throw AnimationCurveError(where + "/t", "missing key time");
  if (!hasValue) throw AnimationCurveError(where + "/v", "missing key value");
  return key;
}

}  // namespace

void to_json(json& j, const AnimationCurve& curve) {
  json keys = json::array();
  for (const Keyframe& k : curve.Keys()) {
    keys.push_back({{"t", k.time},
                    {"v", k.value},
                    {"in", WriteTangent(k.inTangent)},
                    {"out", WriteTangent(k.outTangent)}});
  }
  j = json{{"keys", std::move(keys)},
           {"preWrap", WrapModeName(curve.PreWrapMode())},
           {"postWrap", WrapModeName(curve.PostWrapMode())}};
}

// Fields may come in any order and may be left out; without "keys" the curve is empty. Unknown
// names are errors, so a misspelt wrap mode is not silently ignored.
void from_json(const json& j, AnimationCurve& curve) {
  if (!j.is_object()) {
    throw AnimationCurveError("", "expected a curve object {\"keys\": [...]}");
  }
  // Built aside and assigned at the end, so a bad curve leaves the old one as it was.
  AnimationCurve read;
  std::vector<Keyframe> keys;
  for (const auto& [name, v] : j.items()) {
    std::string at = PointerToken(name);
    if (name == "keys") {
      if (!v.is_array()) throw AnimationCurveError(at, "expected an array of keys");
      for (std::size_t i = 0; i < v.size(); ++i) {
        keys.push_back(ReadKey(v[i], at + "/" + std::to_string(i)));
      }
    } else if (name == "preWrap") {
      read.SetPreWrapMode(ReadWrap(v, at));
    } else if (name == "postWrap") {
      read.SetPostWrapMode(ReadWrap(v, at));
    } else {
      throw AnimationCurveError(at, "unknown curve field; expected keys, preWrap or postWrap");
    }
  }
  // Sorting waits until all keys are read, so the indices in error pointers follow the order in
  // the JSON.
  read.SetKeys(std::move(keys));
  curve = std::move(read);
}

}  // namespace rw
