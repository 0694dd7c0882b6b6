// GameManager: social SDK start-up and the frame rate.
#include "game/gameplay/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/SocialSdk.h"
#include "game/data/DataManager.h"

namespace rw::game {

RW_REGISTER_COMPONENT(GameManager);

namespace {

// The SDK keeps its callbacks across scene loads, and a later scene's manager does not set them
// again, so they hold nothing of any scene.
void OnSdkInitialized() {
  if (SocialSdk::IsInitialized())
    SocialSdk::ActivateApp();
  else
    log::error("the social SDK failed to initialise");
}

void OnGameShown(bool isGameShown) {
  Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

QualityData::QualityLevelType EngineLevel() {
  return static_cast<QualityData::QualityLevelType>(rw::GetQualityLevel());
}

}  // namespace

void GameManager::Awake() {
  instance.Reset(this);
  if (SocialSdk::IsInitialized())
    SocialSdk::ActivateApp();
  else
    SocialSdk::Init(OnSdkInitialized, OnGameShown);
  if (GlobalData* global = DataManager::GlobalData())
    Time::SetTargetFrameRate(global->targetFrameRate);
}

void GameManager::Start() {
  DataManager& data = DataManager::Instance();
  QualityData* quality = data.qualityData.Get();
  if (!quality) return;
  // The run's first scene starts at the player's choice; later scenes keep whatever level is
  // current, the automatic step-down included, and hand its profile to their own volume.
  QualityData::QualityLevelType level = EngineLevel();
  if (!data.StartQualityApplied()) {
    if (const game::PlayerData* player = data.playerData.Get()) level = player->qualityLevel;
    data.SetStartQualityApplied();
  }
  quality->SetQualityLevel(level);
}

void GameManager::Update() {
  QualityData* quality = DataManager::QualityData();
  if (quality && quality->QualityLevel() != EngineLevel()) quality->SetQualityLevel(EngineLevel());
}

}  // namespace rw::game
