// A small procedural animator: bool parameters choose a state, and the state's tracks swing or
// bounce parts of the object around the pose they had when the animator woke.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw {

class Animator : public Component {
 public:
  enum class Wave { Sine, Bounce };

  struct Parameter {
    std::string name;
    bool value = false;
    void Reflect(Fields& f);
  };

  // One moving part: `path` names a descendant ("Body/ArmL"), empty for the object itself.
  // `position` and `rotation` are amplitudes (world units, degrees); the offsets are held
  // for as long as the state is live (arms raised while they wave).
  struct Track {
    std::string path;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 positionOffset{0.0f};
    glm::vec3 rotationOffset{0.0f};
    Wave wave = Wave::Sine;
    // A fraction of one cycle, so parts can move out of step.
    float phase = 0.0f;
    void Reflect(Fields& f);
  };

  // Live while every named condition holds; the last live state in the list wins, so put the
  // default (no conditions) first.
  struct State {
    std::string name;
    std::vector<std::string> whenTrue;
    std::vector<std::string> whenFalse;
    // Cycles per second.
    float frequency = 1.0f;
    std::vector<Track> tracks;
    void Reflect(Fields& f);
  };

  std::vector<Parameter> parameters;
  std::vector<State> states;
  float speed = 1.0f;
  // Seconds to blend from one state to the next.
  float crossFade = 0.2f;
  bool useUnscaledTime = false;

  void Reflect(Fields& f) override;
  void Awake() override;
  void Update() override;

  bool HasParameter(std::string_view name) const;
  // An unknown parameter reads false.
  bool GetBool(std::string_view name) const;
  // An unknown parameter is reported once in the log and otherwise ignored.
  void SetBool(std::string_view name, bool value);

  // The state that is live now, or empty when none is.
  std::string_view CurrentState() const;
  // The blend weight of a state (0 to 1) by name.
  float StateWeight(std::string_view name) const;
  // Places every animated part as it would be after `seconds` more of play.
  void Advance(float seconds);

 private:
  struct Part {
    Ref<Transform> transform;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1, 0, 0, 0};
  };
  int LiveState() const;
  int PartIndex(const std::string& path);
  void Pose();

  std::vector<Part> parts_;
  std::vector<std::vector<int>> trackParts_;  // per state, per track: index into parts_
  std::vector<float> weights_;
  std::vector<glm::vec3> scratchPos_;
  std::vector<glm::vec3> scratchRot_;
  double time_ = 0.0;
  bool bound_ = false;
  std::vector<std::string> warned_;
};

}  // namespace rw

RW_ENUM_NAMES(rw::Animator::Wave, "Sine", "Bounce");
