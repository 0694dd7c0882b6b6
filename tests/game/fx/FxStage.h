// A scene run by the real frame loop (physics, tweens, particles, cameras) for effect tests.
#pragma once

#include <functional>
#include <string>

#include "engine/app/EngineLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"

namespace rw::test {

// Frames of 1/8 s keep accumulated times exact in binary floats.
inline constexpr float kDt = 0.125f;

struct FxStage {
  Scene scene;
  EngineLoop loop{scene, true};
  int made = 0;

  FxStage() {
    Time::Reset();
    TweenManager::Main().KillAll();
    Physics::SetGravity({0, 0, 0});
  }
  ~FxStage() {
    scene.Clear();
    TweenManager::Main().KillAll();
    Time::Reset();
  }
  SceneObject* Object(const std::string& name, glm::vec3 at = glm::vec3(0),
                      SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o->GetTransform().SetPosition(at);
    return o;
  }
  // Adds a component with its fields set before it wakes, as a content load does.
  template <class T>
  T* Make(SceneObject* o, std::function<void(T&)> setup = {}) {
    const bool was = o->ActiveSelf();
    o->SetActive(false);
    T* c = o->AddComponent<T>();
    if (setup) setup(*c);
    o->SetActive(was);
    return c;
  }
  template <class T>
  T* Make(std::function<void(T&)> setup = {}) {
    return Make<T>(Object("Obj" + std::to_string(++made)), std::move(setup));
  }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) loop.RunFrame(dt);
  }
};

inline void ExpectVec(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace rw::test
