// Test helpers: a loopback device, a steady test tone, and stepping time while rendering.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioPlayback.h"

namespace rw::testing {

constexpr int kRate = 48000;
constexpr int kFrame = 800;  // one 60 Hz frame of samples
constexpr float kDt = static_cast<float>(kFrame) / kRate;

// A mono sine of constant amplitude, so any window's peak is its gain.
inline std::shared_ptr<AudioClip> Tone(float seconds, float amplitude = 0.5f, float hz = 600.0f) {
  const int n = static_cast<int>(seconds * kRate);
  std::vector<float> s(n);
  for (int i = 0; i < n; ++i) {
    s[i] = amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / kRate);
  }
  return AudioClip::FromSamples("tone", std::move(s), 1, kRate);
}

// Peak of the left and right channels of one rendered block.
struct Peak {
  float left = 0.0f;
  float right = 0.0f;
  float Max() const { return std::max(left, right); }
};

inline Peak PeakOf(const std::vector<float>& stereo) {
  Peak p;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    p.left = std::max(p.left, std::abs(stereo[i]));
    p.right = std::max(p.right, std::abs(stereo[i + 1]));
  }
  return p;
}

// Renders one frame of sound, then lets that frame's time pass.
inline Peak Frame() {
  Peak p = PeakOf(AudioDevice::Render(kFrame));
  AudioDevice::Advance(kDt);
  return p;
}

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AudioDevice::Open(AudioDevice::Mode::Loopback, kRate), AudioDevice::Mode::Loopback);
  }
  void TearDown() override { AudioDevice::Close(); }

  // Peak of `frames` frames rendered after skipping `skip` frames (gain changes are smoothed by
  // the mixer over a few milliseconds, so steady readings skip the first frame).
  static float SteadyPeak(int frames = 4, int skip = 1) {
    for (int i = 0; i < skip; ++i) Frame();
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) peak = std::max(peak, Frame().Max());
    return peak;
  }
};

}  // namespace rw::testing
