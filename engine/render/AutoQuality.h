// Automatic quality: watches the frame time over the first seconds of play and steps the
// quality down while the target frame rate cannot be held. It never steps up, and it stops
// for good once the player has chosen a level.
#pragma once

#include <array>

#include "engine/render/Quality.h"

namespace rw {

class AutoQuality {
 public:
  struct Settings {
    // Seconds left alone at the start and after a step (shader compiles, uploads, the first
    // scene's load, new render targets).
    float settleSeconds = 1.0f;
    // Seconds of frames in one verdict (at most kMaxWindow frames).
    float windowSeconds = 1.5f;
    // After this many verdicts the level is kept, whatever follows.
    int maxVerdicts = 4;
    // A window fails when its median frame time is above this share of the frame budget.
    float slack = 1.2f;
  };

  AutoQuality() = default;
  explicit AutoQuality(const Settings& settings) : settings_(settings) {}

  // One drawn frame: seconds since the previous one, the frame rate aimed at, and the level
  // in use. Returns the level to use from now on (the same one, or one step lower).
  QualityLevel OnFrame(float seconds, int targetFrameRate, QualityLevel current);

  // The player chose a level: measuring stops and the level is never changed again.
  void Stop() { done_ = true; }
  bool Done() const { return done_; }
  // Starts measuring anew (a fresh session).
  void Restart();

  // The median frame time of the last finished window (0 before the first one).
  float LastMedian() const { return lastMedian_; }

  // The most frames one window holds.
  static constexpr int kMaxWindow = 240;

 private:
  Settings settings_;
  std::array<float, kMaxWindow> window_{};
  float settled_ = 0.0f;
  float windowTime_ = 0.0f;
  int count_ = 0;
  int verdicts_ = 0;
  float lastMedian_ = 0.0f;
  bool done_ = false;
};

}  // namespace rw
