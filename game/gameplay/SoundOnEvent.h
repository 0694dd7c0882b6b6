// Plays an authored sound when a scene event calls it, or by itself at a moment of the level
// (an evolution, a degeneration, the run failing or being won), so gameplay code stays silent.
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/audio/AudioData.h"

namespace rw::game {

class LevelController;

// A moment of the level that a feedback component can wait for instead of being called.
enum class LevelMoment : int32_t { None = 0, Evolution, Degeneration, Failed, Won };

// Follows the level controller between frames and reports the moment once per occurrence.
class LevelMomentWatch {
 public:
  // True on the frame the moment happened (evolution and degeneration: the rung went up or down).
  bool Poll(LevelMoment moment);

 private:
  Ref<LevelController> level_;
  int lastRung_ = 0;
  std::string lastState_;
  bool primed_ = false;
};

class SoundOnEvent : public Component {
 public:
  DataRef<AudioData> sound;
  // Seconds between the call (or the moment) and the sound.
  float delay = 0.0f;
  LevelMoment on = LevelMoment::None;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;
  void LateUpdate() override;

  // Plays `sound` after `delay`; a missing sound plays nothing.
  void Play();

 private:
  Routine IEPlayDelayed(float seconds);
  LevelMomentWatch watch_;
};

}  // namespace rw::game

RW_ENUM_NAMES(rw::game::LevelMoment, "None", "Evolution", "Degeneration", "Failed", "Won");
