// Effect groups: on/off switching, one-shot play and timed self-removal.
#include "game/fx/FXUtils.h"

#include "engine/content/Methods.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace rw::game {

RW_REGISTER_COMPONENT(FXUtils);

void FXUtils::Reflect(Fields& f) {
  f("enablePlaybackControl", enablePlaybackControl);
  f("sceneObjects", sceneObjects);
  f("particleSystems", particleSystems);
  f("isPlaying", isPlaying);
  f("enableAutoDestroy", enableAutoDestroy);
  f("autoDestroyTime", autoDestroyTime);
  f("autoDestroyDelay", autoDestroyDelay);
  f("enableAutoEnable", enableAutoEnable);
  f("autoEnableTime", autoEnableTime);
}

void FXUtils::ReflectMethods(Methods& m) {
  m.OptionalArg<bool>("SetIsPlaying", true, [this](bool v) { SetIsPlaying(v); });
  m("PlayOnce", [this] { PlayOnce(); });
  m("Destroy", [this] { Destroy(); });
}

void FXUtils::SetIsPlaying(bool value) {
  if (value == isPlaying) return;
  isPlaying = value;
  for (auto& o : sceneObjects) {
    if (o) o->SetActive(value);
  }
  // Emission only: the particles alive finish their lives.
  for (auto& ps : particleSystems) {
    if (ps) ps->SetEmissionEnabled(value);
  }
}

void FXUtils::PlayOnce() {
  for (auto& ps : particleSystems) {
    if (ps) ps->Play();
  }
}

// The scene keeps the delay, so switching the object off and on again does not cancel it.
void FXUtils::Destroy() {
  SetIsPlaying(false);
  GetScene().DestroyAfter(&Owner(), autoDestroyDelay);
}

void FXUtils::Update() {
  const float dt = Time::DeltaTime();
  if (enableAutoDestroy && autoDestroyTime > 0.0f) {
    autoDestroyTimer += dt;
    if (autoDestroyTimer >= autoDestroyTime) {
      enableAutoDestroy = false;
      Destroy();
    }
  }
  if (enableAutoEnable && autoEnableTime > 0.0f) {
    autoEnableTimer += dt;
    if (autoEnableTimer >= autoEnableTime) {
      enableAutoEnable = false;
      SetIsPlaying(true);
    }
  }
}

}  // namespace rw::game
