// Switches a group of objects and particle emitters on and off together, fires the emitters
// once, and can switch itself on after a delay or remove its object after a time.
#pragma once

#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

namespace rw::game {

class FXUtils : public Component {
 public:
  bool enablePlaybackControl = false;
  std::vector<Ref<SceneObject>> sceneObjects;
  std::vector<Ref<ParticleSystem>> particleSystems;
  bool isPlaying = true;
  bool enableAutoDestroy = false;
  float autoDestroyTime = 0.0f;
  float autoDestroyDelay = 0.0f;
  bool enableAutoEnable = false;
  float autoEnableTime = 0.0f;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;
  void Update() override;

  bool IsPlaying() const { return isPlaying; }
  void SetIsPlaying(bool value);
  // Every emitter plays from its start; neither the on/off state nor emission changes.
  void PlayOnce();
  // Switches off, then removes the object after autoDestroyDelay seconds.
  void Destroy();

 private:
  float autoDestroyTimer = 0.0f;
  float autoEnableTimer = 0.0f;
};

}  // namespace rw::game
