// The audio service: the single instance, the voice pool, the play queue and the volume levels.
#include "game/audio/AudioManager.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/content/SceneLoader.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioUnit.h"

namespace rw::game {

// Hands out voices for sounds and keeps the one live manager that the rest of the game reaches
// through Instance. A play takes an idle voice or builds one from the template, sets it up and
// starts it; the voice comes back through ReturnToPool when it finishes. Queued plays wait in a
// separate list that Update empties one at a time. The volume setters remember a level and write
// it to the mixer in decibels.
RW_REGISTER_COMPONENT_AS(AudioManager, "AudioManager");

AudioManager* AudioManager::Current() {
  return instance.Get();
}

AudioManager* AudioManager::Instance() {
  if (AudioManager* live = instance.Get()) return live;
  Scene* scene = Scene::Current();
  if (!scene) {
    spdlog::error("audio: no scene to create the {} in", kResourceName);
    return nullptr;
  }
  try {
    SceneObject* object = InstantiateResource(kResourceName, *scene);
    AudioManager* manager = object ? object->GetComponent<AudioManager>() : nullptr;
    if (!manager) {
      spdlog::error("audio: the {} resource has no AudioManager", kResourceName);
      // The object is useless without its manager, so it does not stay in the scene.
      if (object) scene->Destroy(object);
      return nullptr;
    }
    // Awake sets this reference as well; doing it here means the result does not depend on when
    // Awake runs.
    instance.Reset(manager);
    return manager;
  } catch (const ContentError& e) {
    spdlog::error("audio: {}", e.what());
    return nullptr;
  }
}

void AudioManager::Reflect(Fields& f) {
  f("category", category);
  f("enableRecycle", enableRecycle);
  f("playingArea", playingArea);
  f("idleArea", idleArea);
  f("audioMixer", audioMixer);
  f("audioUnitPrefab", audioUnitPrefab);
  f("playQueueGap", playQueueGap);
  f("playQueueMaxLength", playQueueMaxLength);
}

void AudioManager::Awake() {
  // The latest manager to wake takes over as the instance.
  instance.Reset(this);
  idleAudioUnits.clear();
}

void AudioManager::OnDestroy() {
  // A manager that was already replaced must not clear its successor's reference.
  if (instance.Get() == this) instance.Reset();
}

AudioUnit* AudioManager::Play(const std::shared_ptr<AudioData>& data, const glm::vec3& position,
                              float volume) {
  if (!data) return nullptr;
  if (data->clips.empty()) {
    spdlog::warn("audio: a sound with no clips was asked to play; skipped");
    return nullptr;
  }
  AudioUnit* voice = GetIdleAudioUnit();
  if (!voice) return nullptr;
  // The order counts: the sound brings the clip and its drawn volume, then the caller's factor and
  // position apply, and only then does the voice start.
  voice->SetAudioData(data);
  voice->SetVolume(volume);
  voice->SetPosition(position);
  voice->SetIsPlaying(true);
  return voice;
}

AudioUnit* AudioManager::Play(const std::shared_ptr<AudioData>& data, float volume) {
  return Play(data, glm::vec3(0.0f), volume);
}

AudioUnit* AudioManager::Play(const std::string& name) {
  if (!category) return nullptr;
  // An unknown name looks up as null, which Play turns into a null voice without a log entry.
  return Play((*category.Get())[name]);
}

void AudioManager::PlayQueued(const glm::vec3& position, const std::shared_ptr<AudioData>& data,
                              float volume) {
  // A negative maximum counts as 0; cast directly to size_t it would become a huge limit.
  if (playQueue.size() > static_cast<std::size_t>(std::max(playQueueMaxLength, 0))) return;
  // Only x and y are kept; Update plays the sound at z = 0.
  playQueue.push_back({glm::vec2(position.x, position.y), data, volume});
}

// Starts at most one queued sound per frame, even with a gap of 0. The timer runs only while
// something waits and restarts at 0 after each play, so a sound queued after a long silence still
// waits the full gap.
void AudioManager::Update() {
  if (playQueue.empty()) return;
  playQueueTimer += Time::DeltaTime();
  if (playQueueTimer < playQueueGap) return;
  playQueueTimer = 0.0f;
  PlayQueueInfo info = std::move(playQueue.front());
  playQueue.pop_front();
  Play(info.audioData, glm::vec3(info.pos.x, info.pos.y, 0.0f), info.volume);
}

float AudioManager::LevelToDecibels(float level) {
  // Linear in decibels: a level of 0.5 gives -35 dB.
  return -70.0f + 70.0f * std::clamp(level, 0.0f, 1.0f);
}

// Without a mixer nothing is written, though the setters still remember the level.
void AudioManager::WriteMixer(const char* parameter, float level) {
  if (audioMixer) audioMixer->SetFloat(parameter, LevelToDecibels(level));
}

void AudioManager::SetMusicVolume(float level) {
  musicVolume = level;
  WriteMixer("Music Volume", level);
  WriteMixer("Overlay Music Volume", level);
}

void AudioManager::SetSfxVolume(float level) {
  sfxVolume = level;
  WriteMixer("Sound FX Volume", level);
  WriteMixer("UI Volume", level);
}

void AudioManager::SetEnvVolume(float level) {
  envVolume = level;
  WriteMixer("Env Volume", level);
}

AudioUnit* AudioManager::GetIdleAudioUnit() {
  if (enableRecycle) {
    while (!idleAudioUnits.empty()) {
      // Voices destroyed while idle, or about to be, are dropped from the pool as they come up.
      AudioUnit* unit = idleAudioUnits.front().Get();
      idleAudioUnits.pop_front();
      if (unit && !unit->Owner().DestroyRequested()) return unit;
    }
  }
  if (!audioUnitPrefab) {
    spdlog::error("audio: the audio manager has no voice template");
    return nullptr;
  }
  SceneObject* object = nullptr;
  try {
    object = Instantiate(audioUnitPrefab, nullptr, GetScene());
  } catch (const ContentError& e) {
    spdlog::error("audio: {}", e.what());
    return nullptr;
  }
  AudioUnit* unit = object ? object->GetComponent<AudioUnit>() : nullptr;
  if (!unit) {
    spdlog::error("audio: the voice template {} has no AudioUnit", audioUnitPrefab.path);
    if (object) GetScene().Destroy(object);
    return nullptr;
  }
  // Ties the voice to this manager, so that it finishes into this pool.
  unit->SetManager(this);
  audioUnits.emplace_back(unit);
  return unit;
}

void AudioManager::ReturnToPool(AudioUnit* unit) {
  // A voice finishing twice must not sit in the pool twice.
  for (const auto& idle : idleAudioUnits) {
    if (idle.Get() == unit) return;
  }
  idleAudioUnits.emplace_back(unit);
  if (Transform* area = idleArea.Get()) unit->GetTransform().SetParent(area, true);
}

// Skips voices that died in the pool. The raw pointers are good only as long as the voices live.
std::vector<AudioUnit*> AudioManager::IdleAudioUnits() const {
  std::vector<AudioUnit*> out;
  for (const auto& idle : idleAudioUnits) {
    if (AudioUnit* u = idle.Get()) out.push_back(u);
  }
  return out;
}

}  // namespace rw::game
