// The player's record and its save, load and reset on the save file under "Player Data".
#pragma once

#include "engine/content/Fields.h"
#include "game/data/QualityData.h"

namespace rw::game {

struct PlayerData {
  static constexpr const char* kSaveKey = "Player Data";
  // Bumped whenever a field's meaning changes: a record of another version starts afresh.
  static constexpr int kRecordVersion = 2;

  // The player's coins: every won level adds the toy's value at the tape.
  int money = 0;
  // Levels completed, replays included; the top bar shows level + 1.
  int level = 0;
  bool enableSound = true;
  bool enableHaptic = true;
  QualityData::QualityLevelType qualityLevel = QualityData::QualityLevelType::Medium;
  // Whether qualityLevel is the player's own choice; until then the game picks the quality.
  bool qualityChosen = false;
  // Build index of the last level completed; -1 before the first.
  int lastScene = -1;
  int version = kRecordVersion;

  void Reflect(Fields& f);

  // False when the save file could not be written (logged by the save store).
  bool Save();
  // Overwrites the fields from the stored record, if there is one; otherwise changes nothing.
  bool Load();
  // Back to a first-run record, then saved.
  bool Reset();

  enum class LaunchLoad { Loaded, NoRecord, StartedAfresh };
  // Load at launch: a record that is damaged or of another version is set aside in the save
  // folder (kept, with a warning) and the player starts with a fresh record.
  LaunchLoad LoadAtLaunch();

 private:
  void SetResetValues();
};

}  // namespace rw::game
