// GameManager: social SDK start-up and the frame rate.
#include "game/gameplay/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/SocialSdk.h"
#include "game/data/DataManager.h"
#include "game/ui/UIPause.h"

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

// Hidden, the clock and the sounds stop (time scale 0); shown again, they go on, unless a run
// was paused on the way out: then the pause page waits for the player.
void OnGameShown(bool isGameShown) {
  UIPause::SetHidden(!isGameShown);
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
  // The level in force (the player's saved choice, applied at launch, or the game's own) is
  // applied again now that the scene's camera manager exists, so its volume gets the profile.
  if (QualityData* quality = DataManager::QualityData()) quality->SetQualityLevel(EngineLevel());
}

void GameManager::Update() {
  QualityData* quality = DataManager::QualityData();
  if (quality && quality->QualityLevel() != EngineLevel()) quality->SetQualityLevel(EngineLevel());
}

}  // namespace rw::game
