// Saved records of types reflected through the content `Fields`.
#include "engine/services/SaveRecord.h"

#include <gtest/gtest.h>

#include "tests/engine/services/ServicesTestSupport.h"

namespace rw::save_record_test {

// Saves and loads a struct through its Reflect method, using SaveRecord and LoadRecord on top of
// SaveStore. The fixture gives the static store a scratch folder for each test. The tests check
// that a record survives a trip through the file, and that a failed or missing load leaves the
// caller's object as it was.
enum class Level { Low, Medium, High, Ultra };

struct PlayerRecord {
  int money = 0;
  int level = 0;
  bool enableSound = true;
  bool enableHaptic = true;
  Level qualityLevel = Level::Medium;

  // The strings are the JSON keys in the file, so renaming one loses the value in existing saves.
  // The order matters to the bad-field test, which needs money visited before level.
  void Reflect(Fields& f) {
    f("money", money);
    f("level", level);
    f("enableSound", enableSound);
    f("enableHaptic", enableHaptic);
    f("qualityLevel", qualityLevel);
  }
  bool operator==(const PlayerRecord&) const = default;
};

}  // namespace rw::save_record_test

// Names pair with enumerators by position, so Level::Ultra, the fourth, is written as "Ultra".
RW_ENUM_NAMES(rw::save_record_test::Level, "Low", "Medium", "High", "Ultra");

namespace rw::save_record_test {
namespace {

class SaveRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { SaveStore::SetDirectory(dir_.Path()); }
  test::ScratchDir dir_;
};

TEST_F(SaveRecordTest, RoundTripsAReflectedRecordAndKeepsItsNeighbours) {
  ASSERT_TRUE(SaveStore::SetJson("Other", "keep"));
  PlayerRecord saved{250, 4, false, true, Level::Ultra};
  ASSERT_TRUE(SaveRecord("Player Data", saved));
  // Drops the copy in memory so the checks below read the file.
  SaveStore::Reload();
  EXPECT_EQ(SaveStore::GetJson("Player Data")->at("qualityLevel"), "Ultra");
  EXPECT_EQ(*SaveStore::GetJson("Other"), "keep");

  PlayerRecord loaded;
  ASSERT_TRUE(LoadRecord("Player Data", loaded));
  EXPECT_EQ(loaded, saved);
  PlayerRecord absent{1, 1, true, true, Level::Low};
  EXPECT_FALSE(LoadRecord("Missing", absent));
  EXPECT_EQ(absent, (PlayerRecord{1, 1, true, true, Level::Low}));
}

TEST_F(SaveRecordTest, ABadFieldPutsTheObjectBackAndNamesFileAndPointer) {
  // money would be read before level fails.
  ASSERT_TRUE(SaveStore::SetJson("Player Data", {{"money", 900}, {"level", "high"}}));
  // These values differ from the defaults and from the stored 900, so both a reset and a
  // half-applied load would show.
  PlayerRecord record{5, 2, true, false, Level::High};
  test::LogCapture log;
  EXPECT_FALSE(LoadRecord("Player Data", record));
  EXPECT_EQ(record, (PlayerRecord{5, 2, true, false, Level::High}));
  EXPECT_NE(log.Text().find("save.json: /Player Data/level: expected a whole number"),
            std::string::npos)
      << log.Text();
}

}  // namespace
}  // namespace rw::save_record_test
