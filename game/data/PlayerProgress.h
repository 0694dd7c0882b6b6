// The player's progress and settings kept between launches: the record of the data service,
// read at launch, changed by won levels and the settings page, saved at once each time.
#pragma once

#include "game/data/PlayerData.h"
#include "game/data/QualityData.h"

namespace rw::game {

// What a won level brought: the success page counts from coinsBefore to coinsBefore + gained.
struct LevelReward {
  int coinsBefore = 0;
  int gained = 0;
  bool valid = false;
};

class PlayerProgress {
 public:
  // Before the first scene: reads the saved record (or clears it when `reset`) and applies its
  // settings. Needs a current scene for the data service.
  static void Launch(bool reset);

  // The data service's record; null when the service's resource leaves it unset.
  static PlayerData* Record();

  // The build scene that follows the last level completed, wrapping after the last scene.
  static int StartSceneIndex(int sceneCount);
  // The number the top bar shows: levels completed plus one.
  static int LevelNumber();
  static int Coins();

  using Reward = LevelReward;
  // A level was won: the toy's value is added to the coins, the count of levels completed goes
  // up, and the record is saved. Returns what the success page shows.
  static Reward LevelWon(int sceneIndex, float toyValue);
  // The last win of this launch (valid false before one).
  static const Reward& LastReward();

  // Settings: each is saved and applied at once.
  static void SetSound(bool on);
  static void SetHaptic(bool on);
  // The player's own quality choice, which wins over any the game would make by itself.
  static void SetQuality(QualityData::QualityLevelType level);
  // Clears the record (coins, levels and settings) and saves it.
  static void ResetProgress();

  // Sound to the main mixer, haptics to the haptic service, and the chosen quality (when the
  // player chose one) to the quality levels. Scenes call it again once their camera exists.
  static void ApplySettings();

 private:
  static inline Reward lastReward;
};

}  // namespace rw::game
