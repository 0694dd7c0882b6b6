// A scene with the frame loop's tween stage, the authored content and fresh clocks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace rw::game::test {

class GameplayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Content::SetRoots({std::string(RW_SOURCE_DIR) + "/content"});
    TweenManager::Main().KillAll();
    loop = std::make_unique<EngineLoop>(scene, false);
    loop->AddSystem(std::make_unique<TweenSystem>(), 200);
  }
  void TearDown() override {
    TweenManager::Main().KillAll();
    loop.reset();
  }

  // Runs frames of 1/60 s until `seconds` of game time have passed.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) loop->RunFrame(1.0 / 60.0);
  }

  Scene scene;
  std::unique_ptr<EngineLoop> loop;
};

}  // namespace rw::game::test
