// Test helpers for the game's audio: a scene with content roots, frames, and in-memory sounds.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioUnit.h"

namespace rw::game::testing {

constexpr int kRate = 48000;
constexpr int kFrame = 800;
constexpr float kDt = static_cast<float>(kFrame) / kRate;  // 60 frames a second

inline std::shared_ptr<AudioClip> Tone(float seconds, float amplitude = 0.5f) {
  const int n = static_cast<int>(std::lround(seconds * kRate));
  std::vector<float> s(n);
  for (int i = 0; i < n; ++i) s[i] = amplitude * std::sin(2.0f * 3.14159265f * 600.0f * i / kRate);
  return AudioClip::FromSamples("tone", std::move(s), 1, kRate);
}

inline std::shared_ptr<AudioData> Sound(float seconds) {
  auto d = std::make_shared<AudioData>();
  d->clips = {Tone(seconds)};
  d->spatialBlend = 0.0f;
  return d;
}

class GameAudioTest : public ::testing::Test {
 protected:
  explicit GameAudioTest(AudioDevice::Mode mode = AudioDevice::Mode::Loopback) : mode_(mode) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    // A private resources table comes first; the game's content and the generated sounds follow.
    fs::create_directories(dir_);
    std::ofstream(dir_ / "resources.json")
        << R"({"SYS Audio Manager": "audio/audio_manager.json"})";
    Content::SetRoots(
        {dir_, fs::path(RW_SOURCE_DIR) / "content", fs::path(RW_BINARY_DIR) / "content"});
    ClearAudioContentCache();
    Time::Reset();
    Scene::SetCurrent(&scene);
    system_ = std::make_unique<AudioSystem>(mode_, kRate);
    if (mode_ == AudioDevice::Mode::Loopback) {
      ASSERT_EQ(AudioDevice::CurrentMode(), AudioDevice::Mode::Loopback);
    }
  }

  void TearDown() override {
    scene.Clear();
    Scene::SetCurrent(nullptr);
    system_.reset();
    Content::SetRoots({});
    ClearAudioContentCache();
    std::filesystem::remove_all(dir_);
  }

  // One frame of the loop: time passes, sources and delayed calls step, components update,
  // destruction happens. Returns the peak of the sound the frame leaves playing.
  float Frame(float dt = kDt) {
    Time::BeginFrame(dt);
    system_->Input();
    scene.RunStart();
    scene.RunUpdate();
    scene.RunLateUpdate();
    scene.FlushDestroyed();
    float peak = 0.0f;
    for (float v : AudioDevice::Render(static_cast<int>(std::lround(dt * kRate)))) {
      peak = std::max(peak, std::abs(v));
    }
    return peak;
  }

  AudioManager* TheManager() { return AudioManager::Instance(); }

  Scene scene;

 private:
  AudioDevice::Mode mode_;
  std::unique_ptr<AudioSystem> system_;
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("rw_game_audio_" + std::to_string(::getpid()));
};

}  // namespace rw::game::testing
