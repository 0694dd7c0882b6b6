// Engine-wide subsystems (physics, tweens, cameras, drawing, audio) that the frame loop steps.
#pragma once

namespace rw {

class Scene;

// A subsystem registers itself with the frame loop (EngineLoop::AddSystem) and gets these calls,
// in the loop's fixed order: input -> PhysicsStep -> Start/Update/routines -> Tweens -> LateUpdate
// -> Cameras -> Draw -> EndFrame (destruction and scene loads follow).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void Input() {}
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void Tweens() {}
  virtual void Cameras() {}
  virtual void Draw() {}
  virtual void EndFrame() {}
  // Called before a scene's objects are destroyed by a scene load.
  virtual void SceneUnloading(Scene& /*scene*/) {}
};

}  // namespace rw

#include <functional>
#include <memory>
#include <vector>

namespace rw {

// Subsystems register a factory here (RW_REGISTER_SYSTEM in their .cpp); the frame loop creates
// one of each, in ascending order, so the app does not need to know every module.
class SystemRegistry {
 public:
  using Factory = std::function<std::unique_ptr<EngineSystem>()>;
  static bool Register(int order, const char* name, Factory f) {
    Entries().push_back({order, name, std::move(f)});
    return true;
  }
  struct Entry {
    int order;
    const char* name;
    Factory factory;
  };
  static std::vector<Entry>& Entries() {
    static std::vector<Entry> e;
    return e;
  }
};

}  // namespace rw

// Order: lower runs first within each stage (e.g. physics 100, tweens 200, audio 300, render 900).
#define RW_REGISTER_SYSTEM(Type, Order)                                          \
  [[maybe_unused]] static const bool rw_system_##Type = ::rw::SystemRegistry::Register( \
      Order, #Type, [] { return std::unique_ptr<::rw::EngineSystem>(new Type()); })
