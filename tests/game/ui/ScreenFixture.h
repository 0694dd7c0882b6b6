// A small frame loop for the game-screen tests: a scene, the tween stage, traces and templates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace rw::game::test {

struct TraceEvent {
  std::string event;
  nlohmann::json fields;
  double time;
  long long frame;
};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    Time::Reset();
    TweenManager::Main().KillAll();
    Content::SetRoots({std::string(RW_SOURCE_DIR) + "/content"});
    loop.AddSystem(std::make_unique<TweenSystem>(), 200);
    traceId = Trace::AddListener([this](std::string_view event, const nlohmann::json& fields) {
      events.push_back({std::string(event), fields, Time::Now(), Time::FrameCount()});
    });
  }
  ~ScreenTest() override {
    Trace::RemoveListener(traceId);
    TweenManager::Main().KillAll();
    scene.Clear();
    Time::Reset();
  }

  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) loop.RunFrame(dt);
  }
  // Runs frames of dt until game time has reached t.
  void RunUntil(double t, float dt) {
    while (Time::Now() + 1e-6 < t) loop.RunFrame(dt);
  }

  // Builds an object tree from JSON, as a scene file would, under an optional parent.
  SceneObject* Build(const nlohmann::json& j, Transform* parent = nullptr) {
    Template t{"test", j};
    return Instantiate(t, parent, scene);
  }
  static TemplateRef MakeTemplate(const nlohmann::json& j) {
    return TemplateRef{"test-template", std::make_shared<Template>(Template{"test-template", j})};
  }

  std::vector<TraceEvent> EventsNamed(std::string_view name) const {
    std::vector<TraceEvent> out;
    for (const auto& e : events) {
      if (e.event == name) out.push_back(e);
    }
    return out;
  }

  Scene scene;
  EngineLoop loop{scene, false};
  std::vector<TraceEvent> events;
  int traceId = 0;
};

}  // namespace rw::game::test
