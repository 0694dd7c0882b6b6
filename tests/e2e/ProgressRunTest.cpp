// The player's progress across launches of the game binary: a won level is kept in the save
// folder, the next launch goes on from it, --reset-progress and damaged or old saves start afresh,
// and the window opens at the size it was left at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/RunGame.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ProgressRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("rungway-progress-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // The authored content with a build of exactly the two fixture levels.
    fs::copy(std::string(RW_SOURCE_DIR) + "/content", root / "content",
             fs::copy_options::recursive);
    std::ofstream(root / "content/build.json")
        << R"({"scenes": ["scenes/fixtures/clear_run.json", "scenes/fixtures/water_run.json"]})";
    fs::create_directories(root / "save");
  }
  void TearDown() override { fs::remove_all(root); }

  std::string Script(const std::vector<std::string>& lines) {
    const fs::path path = root / ("script" + std::to_string(scripts++) + ".jsonl");
    std::ofstream out(path);
    for (const auto& l : lines) out << l << "\n";
    return path.string();
  }
  // A launch without --scene, on the shared save folder; headless unless asked for a window.
  GameRun Launch(std::vector<std::string> extra, bool headless = true) {
    std::vector<std::string> args{"--seed",     "7",
                                  "--content",  (root / "content").string(),
                                  "--save-dir", (root / "save").string()};
    if (headless) args.push_back("--headless");
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args);
  }
  static int StartIndex(const GameRun& r) {
    const auto loads = r.Events("scene_loaded");
    return loads.empty() ? -1 : loads.front()["index"].get<int>();
  }
  static json TopBar(const GameRun& r) {
    const auto bars = r.Events("top_bar");
    return bars.empty() ? json() : bars.front();
  }

  fs::path root;
  int scripts = 0;
};

TEST_F(ProgressRun, AWonLevelIsKeptForTheNextLaunchUntilTheProgressIsReset) {
  // Win the first level, press NEXT, quit.
  const auto won = Launch(
      {"--input", Script({R"({"t":0.1,"press":"startBtn"})", R"({"t":30,"press":"nextBtn"})"}),
       "--frames", "1850"});
  ASSERT_EQ(won.exitCode, 0) << won.output;
  EXPECT_EQ(StartIndex(won), 0);
  EXPECT_EQ(TopBar(won)["level"], "LEVEL 1");
  EXPECT_EQ(TopBar(won)["coins"], "0");
  const auto wins = won.Events("level_won");
  ASSERT_EQ(wins.size(), 1u);
  const int gained = wins[0]["gained"].get<int>();
  EXPECT_GT(gained, 0);
  EXPECT_EQ(wins[0]["coins"], gained);
  // The success page counts the coins in from what the player had.
  const auto counted = won.Events("coins_counted");
  ASSERT_EQ(counted.size(), 1u);
  EXPECT_EQ(counted[0]["total"], gained);

  const auto again = Launch({"--frames", "5"});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(StartIndex(again), 1) << "goes on at the level after the one won";
  EXPECT_EQ(TopBar(again)["level"], "LEVEL 2");
  EXPECT_EQ(TopBar(again)["coins"], std::to_string(gained));

  // --scene still picks the level; the record keeps counting.
  const auto chosen = Launch({"--scene", "0", "--frames", "5"});
  EXPECT_EQ(StartIndex(chosen), 0);
  EXPECT_EQ(TopBar(chosen)["level"], "LEVEL 2");

  const auto reset = Launch({"--reset-progress", "--frames", "5"});
  ASSERT_EQ(reset.exitCode, 0) << reset.output;
  EXPECT_EQ(StartIndex(reset), 0);
  EXPECT_EQ(TopBar(reset)["level"], "LEVEL 1");
  EXPECT_EQ(TopBar(reset)["coins"], "0");
  EXPECT_EQ(StartIndex(Launch({"--frames", "2"})), 0) << "the reset was saved";
}

TEST_F(ProgressRun, ADamagedOrOlderSaveStartsAFreshRecordAndIsKeptAside) {
  const struct {
    const char* name;
    const char* file;
    const char* aside;
    const char* warning;
  } cases[] = {
      {"not JSON", "{\"Player Data\": {\"money\": 5", "save.json.corrupt", "not valid JSON"},
      {"a field of the wrong type",
       R"({"Player Data": {"money": "lots", "level": 1, "lastScene": 0, "version": 2}})",
       "save.json.bad", "the player record is damaged"},
      {"an older version",
       R"({"Player Data": {"money": 900, "level": 4, "enableSound": true, "enableHaptic": true,
                           "qualityLevel": "High"}})",
       "save.json.old", "from another version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root / "save");
    fs::create_directories(root / "save");
    std::ofstream(root / "save/save.json") << c.file;
    const auto r = Launch({"--frames", "3", "--verbose"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(c.warning), std::string::npos) << r.output;
    EXPECT_EQ(StartIndex(r), 0);
    EXPECT_EQ(TopBar(r)["level"], "LEVEL 1");
    EXPECT_EQ(TopBar(r)["coins"], "0");
    // The old file is kept as it was; a save file in its place holds only a fresh record.
    std::ifstream kept(root / "save" / c.aside);
    ASSERT_TRUE(kept.good()) << c.aside;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.file);
    std::ifstream fresh(root / "save/save.json");
    if (!fresh) continue;  // nothing was left to save
    const json record = json::parse(fresh, nullptr, false);
    ASSERT_TRUE(record.is_object()) << record.dump();
    EXPECT_EQ(record.value("/Player Data/money"_json_pointer, 0), 0);
    EXPECT_EQ(record.value("/Player Data/level"_json_pointer, 0), 0);
  }
}

TEST_F(ProgressRun, TheWindowOpensAtTheSizeThePlayerLeftIt) {
  auto size = [](const GameRun& r) {
    const auto w = r.Events("window");
    return w.empty() ? std::pair<int, int>{0, 0}
                     : std::pair<int, int>{w[0]["width"].get<int>(), w[0]["height"].get<int>()};
  };
  // Windowed runs on the offscreen video driver, a few frames each.
  const auto first = Launch({"--frames", "3", "--width", "600", "--height", "900"}, false);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(size(first), (std::pair<int, int>{600, 900}));
  EXPECT_EQ(size(Launch({"--frames", "3"}, false)), (std::pair<int, int>{600, 900}));
  // The command line still wins.
  EXPECT_EQ(size(Launch({"--frames", "3", "--width", "480", "--height", "800"}, false)),
            (std::pair<int, int>{480, 800}));
}

}  // namespace
}  // namespace rw::test
