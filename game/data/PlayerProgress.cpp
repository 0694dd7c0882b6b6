// PlayerProgress: launch, won levels and settings, through the data service's record.
#include "game/data/PlayerProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioFields.h"
#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "game/data/DataManager.h"
#include "game/services/HapticManager.h"

namespace rw::game {

// Reads and changes the player's record through Record(), which turns a missing data service into
// null, so callers fall back to defaults instead of failing. Launch loads or resets the record and
// then applies its settings. The setters follow one pattern: change the record, save it, then call
// ApplySettings, which pushes the stored values to the mixer, the haptic service and the quality
// levels.
void PlayerProgress::Launch(bool reset) {
  lastReward = {};
  PlayerData* record = Record();
  if (!record) {
    log::warn("player record: the data service has none; progress is not kept");
    return;
  }
  if (reset) {
    log::info("player record: progress reset");
    record->Reset();
  } else {
    record->LoadAtLaunch();
  }
  ApplySettings();
}

PlayerData* PlayerProgress::Record() {
  // Content without a data service (test fixtures) plays without kept progress.
  try {
    return DataManager::PlayerData();
  } catch (const ContentError& e) {
    static bool warned = false;
    if (!warned) log::warn("player record: no data service, progress is not kept: {}", e.what());
    warned = true;
    return nullptr;
  }
}

int PlayerProgress::StartSceneIndex(int sceneCount) {
  const PlayerData* record = Record();
  if (!record || sceneCount <= 0 || record->lastScene < 0) return 0;
  // The remainder keeps the index valid even if the list of scenes has shrunk: with 5 scenes, a
  // last scene of 1 gives 2, 4 wraps to 0, and 7 gives 3.
  return (record->lastScene + 1) % sceneCount;
}

int PlayerProgress::LevelNumber() {
  const PlayerData* record = Record();
  if (!record) return 1;
  // At the largest int the number stays put, since adding one would overflow.
  return record->level < std::numeric_limits<int>::max() ? record->level + 1 : record->level;
}

int PlayerProgress::Coins() {
  const PlayerData* record = Record();
  return record ? record->money : 0;
}

PlayerProgress::Reward PlayerProgress::LevelWon(int sceneIndex, float toyValue) {
  PlayerData* record = Record();
  if (!record) return {};
  constexpr double kMax = std::numeric_limits<int>::max();
  // A toy worth nothing (or not a number) earns nothing; the coins never wrap around.
  const double value = std::isfinite(toyValue) ? std::max(0.0, std::round(double(toyValue))) : 0.0;
  Reward reward;
  reward.coinsBefore = record->money;
  // Summed in double, which holds every int exactly, and capped before the cast back. With 120
  // coins, a toy worth 35.6 rounds to 36 and gives 156; with 2147483640 coins, a toy worth 20
  // stops at 2147483647, so the reported gain is 7.
  const double total = std::min(kMax, double(record->money) + value);
  reward.gained = static_cast<int>(total) - record->money;
  reward.valid = true;
  record->money = static_cast<int>(total);
  if (record->level < std::numeric_limits<int>::max()) ++record->level;
  // A negative index still counts the win but leaves the scene to resume from unchanged.
  if (sceneIndex >= 0) record->lastScene = sceneIndex;
  record->Save();
  lastReward = reward;
  return reward;
}

const PlayerProgress::Reward& PlayerProgress::LastReward() {
  return lastReward;
}

void PlayerProgress::SetSound(bool on) {
  if (PlayerData* record = Record()) {
    record->enableSound = on;
    record->Save();
  }
  ApplySettings();
}

void PlayerProgress::SetHaptic(bool on) {
  if (PlayerData* record = Record()) {
    record->enableHaptic = on;
    record->Save();
  }
  ApplySettings();
}

void PlayerProgress::SetQuality(QualityData::QualityLevelType level) {
  if (PlayerData* record = Record()) {
    record->qualityLevel = level;
    record->qualityChosen = true;
    record->Save();
  }
  ApplySettings();
}

void PlayerProgress::ResetProgress() {
  // Drops the last win too, since its coin counts belong to the record being cleared.
  lastReward = {};
  if (PlayerData* record = Record()) record->Reset();
  ApplySettings();
}

void PlayerProgress::ApplySettings() {
  const PlayerData* record = Record();
  if (!record) return;
  try {
    // Each service has its own try block, so a missing mixer does not keep the haptic and quality
    // settings from being applied.
    if (auto mixer = LoadAudioMixer(kMainMixerPath)) mixer->SetMuted(!record->enableSound);
  } catch (const std::exception& e) {
    log::warn("player record: the sound switch has no mixer to act on: {}", e.what());
  }
  try {
    HapticManager::Instance().SetEnabled(record->enableHaptic);
  } catch (const std::exception& e) {
    log::warn("player record: the vibration switch has no haptic service to act on: {}", e.what());
  }
  // Until the player chooses, the game's automatic quality may step the level down; the
  // player's choice is applied through the quality levels and then never changed by it.
  if (!record->qualityChosen) {
    rw::ResetQualityChoice();
    return;
  }
  if (QualityData* quality = DataManager::QualityData())
    quality->SetQualityLevel(record->qualityLevel);
  // The cast carries the level over by number, so the two enums must keep matching values.
  rw::ChooseQualityLevel(static_cast<rw::QualityLevel>(record->qualityLevel));
}

}  // namespace rw::game
