// The player's record and its save, load and reset on the save file under "Player Data".
#pragma once

#include "engine/content/Fields.h"
#include "game/data/QualityData.h"

namespace rw::game {

struct PlayerData {
  static constexpr const char* kSaveKey = "Player Data";

  int money = 0;
  int level = 0;
  bool enableSound = true;
  bool enableHaptic = true;
  QualityData::QualityLevelType qualityLevel = QualityData::QualityLevelType::Medium;

  void Reflect(Fields& f);

  // False when the save file could not be written (logged by the save store).
  bool Save();
  // Overwrites the fields from the stored record, if there is one; otherwise changes nothing.
  bool Load();
  // Back to a first-run record, then saved.
  bool Reset();
};

}  // namespace rw::game
