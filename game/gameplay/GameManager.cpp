// GameManager: social SDK start-up and the frame rate.
#include "game/gameplay/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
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

}  // namespace rw::game
