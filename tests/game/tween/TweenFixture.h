// A scene with only the tween stage running, for stepping tween components frame by frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/EngineLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"

namespace rw::game {

inline constexpr int32_t kLinear = static_cast<int32_t>(Ease::Linear);

class TweenFixture : public ::testing::Test {
 protected:
  TweenFixture() {
    Time::Reset();
    TweenManager::Main().KillAll();
    loop.AddSystem(std::make_unique<TweenSystem>(), 200);
  }
  ~TweenFixture() override {
    TweenManager::Main().KillAll();
    Time::Reset();
  }

  // A fresh object carrying `Targets...` then T, with T's fields set before any of them wakes,
  // as a scene load would.
  template <class T, class... Targets>
  T* Make(std::function<void(T&)> setup = {}, Transform* parent = nullptr, bool rect = false) {
    SceneObject* o = scene.CreateObject("Obj" + std::to_string(++made), parent, rect);
    o->SetActive(false);
    (o->AddComponent<Targets>(), ...);
    T* c = o->AddComponent<T>();
    if (setup) setup(*c);
    o->SetActive(true);
    return c;
  }
  template <class U, class T>
  static U* Get(T* c) {
    return c->Owner().template GetComponent<U>();
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) loop.RunFrame(dt);
  }
  void Log(SceneEvent& ev, std::string what) {
    ev.AddListener([this, what] { log.push_back(what); });
  }
  // Logs what a completion listener sees of its object and of the component's state.
  template <class T>
  void Watch(SceneEvent& ev, T* c, std::string what) {
    ev.AddListener([this, c, what] {
      SceneObject& o = c->Owner();
      log.push_back(what + (o.ActiveSelf() ? " active" : " inactive") +
                    (o.DestroyRequested() ? " destroying" : "") +
                    (c->State() ? " state=in" : " state=out"));
    });
  }

  Scene scene;
  EngineLoop loop{scene, false};
  std::vector<std::string> log;
  int made = 0;
};

}  // namespace rw::game
