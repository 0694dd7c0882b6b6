// PlayerData: the record's fields and its trips to the save file.
#include "game/data/PlayerData.h"

#include "engine/core/Log.h"
#include "engine/services/SaveRecord.h"

namespace rw::game {

// Binds the record's fields to stored names and moves them as one unit under a single key. Saving
// stamps the current version first. Launch loading checks the raw stored version before it lets
// the fields be overwritten, then checks the loaded values; a rejected record is set aside, and
// the fields are reset and saved.
void PlayerData::Reflect(Fields& f) {
  f("money", money);
  f("level", level);
  f("enableSound", enableSound);
  f("enableHaptic", enableHaptic);
  f("qualityLevel", qualityLevel);
  f("qualityChosen", qualityChosen);
  f("lastScene", lastScene);
  f("version", version);
}

bool PlayerData::Save() {
  version = kRecordVersion;
  return SaveRecord(kSaveKey, *this);
}

bool PlayerData::Load() {
  return LoadRecord(kSaveKey, *this);
}

void PlayerData::SetResetValues() {
  money = 0;
  level = 0;
  enableSound = true;
  enableHaptic = true;
  qualityLevel = QualityData::QualityLevelType::Medium;
  qualityChosen = false;
  lastScene = -1;
  version = kRecordVersion;
}

bool PlayerData::Reset() {
  SetResetValues();
  return Save();
}

PlayerData::LaunchLoad PlayerData::LoadAtLaunch() {
  const auto record = SaveStore::GetJson(kSaveKey);
  if (!record) return LaunchLoad::NoRecord;
  // A non-object yields end() as well, and is_object() is tested first below, so the version is
  // read only from a real entry.
  const auto stored = record->is_object() ? record->find("version") : record->end();
  std::string problem;
  const char* suffix = "bad";
  if (!record->is_object()) {
    problem = "the player record is not an object";
  } else if (stored == record->end() || !stored->is_number_integer() ||
             stored->get<long long>() != kRecordVersion) {
    suffix = "old";
    problem = "the player record is from another version of the game (" +
              (stored == record->end() ? std::string("none") : stored->dump()) + ", this one is " +
              std::to_string(kRecordVersion) + ")";
  } else if (!Load()) {
    problem = "the player record is damaged";
  } else if (money < 0 || level < 0) {
    problem = "the player record holds negative coins or levels";
  } else {
    return LaunchLoad::Loaded;
  }
  log::warn("player record: {}; starting with a fresh one", problem);
  SaveStore::SetFileAside(problem, suffix);
  // Needed after a negative count above all: by then Load() has already put the rejected values
  // into the fields.
  SetResetValues();
  Save();
  return LaunchLoad::StartedAfresh;
}

}  // namespace rw::game
