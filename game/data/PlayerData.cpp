// PlayerData: the record's fields and its trips to the save file.
#include "game/data/PlayerData.h"
#include "engine/content/DataTypes.h"

#include "engine/services/SaveRecord.h"

namespace rw::game {

RW_REGISTER_DATA(PlayerData);

void PlayerData::Reflect(Fields& f) {
  f("money", money);
  f("level", level);
  f("enableSound", enableSound);
  f("enableHaptic", enableHaptic);
  f("qualityLevel", qualityLevel);
}

bool PlayerData::Save() {
  return SaveRecord(kSaveKey, *this);
}

bool PlayerData::Load() {
  return LoadRecord(kSaveKey, *this);
}

bool PlayerData::Reset() {
  money = 0;
  level = 0;
  enableSound = true;
  enableHaptic = true;
  qualityLevel = QualityData::QualityLevelType::Medium;
  return Save();
}

}  // namespace rw::game
