// Haptic feedback patterns, played as gamepad rumble where a pad is connected and always traced.
#pragma once

#include <cstdint>

namespace rw {

// Stored as a 32-bit integer in authored controls.
enum class HapticKind : int32_t {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

// One rumble: motor strengths (0..0xFFFF) and how long it lasts.
struct HapticPattern {
  uint16_t lowFrequency = 0;
  uint16_t highFrequency = 0;
  uint32_t durationMs = 0;
};

class Haptics {
 public:
  // Plays the pattern of a kind; None and kinds outside 0..9 play nothing. Emits the trace
  // event `haptic` {kind} for every pattern played. Needs nothing: without SDL's game
  // controller subsystem or a connected pad only the trace and a debug log line remain.
  static void Play(HapticKind kind);
  static void Play(int32_t kind) { Play(static_cast<HapticKind>(kind)); }

  static HapticPattern PatternOf(HapticKind kind);

  // Closes the pad opened for rumble (before SDL shuts down).
  static void Shutdown();
};

}  // namespace rw
