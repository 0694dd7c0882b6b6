// Whole runs of the game binary on the authored levels: steering, failing in water, winning at
// the tape, moving on from the success page and the starting rung, read back from the trace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/TestOutput.h"
#include "tests/e2e/RunGame.h"

namespace rw::test {
namespace {

using nlohmann::json;

std::string Script(const std::vector<std::string>& lines) {
  static int n = 0;
  const auto path =
      std::filesystem::temp_directory_path() /
      ("rungway-level-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".jsonl");
  std::ofstream out(path);
  for (const auto& l : lines) out << l << "\n";
  return path.string();
}

// A copy of the authored content whose build lists exactly the two fixture levels, so the scene
// order these runs rely on holds whatever the real build list becomes.
std::string TwoLevelContent() {
  static std::string dir;
  if (!dir.empty()) return dir;
  const auto root = std::filesystem::temp_directory_path() /
                    ("rungway-level-content-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::copy(std::string(RW_SOURCE_DIR) + "/content", root,
                        std::filesystem::copy_options::recursive);
  std::ofstream(root / "build.json")
      << R"({"scenes": ["scenes/fixtures/clear_run.json", "scenes/fixtures/water_run.json"]})";
  dir = root.string();
  return dir;
}

// Two short levels kept for these runs (the shipped levels change as they are tuned): the first
// has a free path down the middle to the tape at z = 190 and three toys, the second floods the
// left from z = 70 and its right lane runs dry to the tape.
const std::string kClear = "scenes/fixtures/clear_run.json";
const std::string kWater = "scenes/fixtures/water_run.json";

GameRun Play(const std::string& scene, const std::vector<std::string>& script,
             const std::vector<std::string>& extra) {
  std::vector<std::string> args{"--headless", "--seed",  "7",           "--scene",
                                scene,        "--input", Script(script)};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunGame(args);
}

const json& End(const GameRun& r) {
  return r.trace.back();
}

std::vector<std::string> Statuses(const GameRun& r) {
  std::vector<std::string> out;
  for (auto& e : r.Events("analytics"))
    out.push_back(e["status"].get<std::string>() + " " + e["name"].get<std::string>());
  return out;
}

std::vector<std::string> States(const GameRun& r) {
  std::vector<std::string> out;
  for (auto& e : r.Events("state")) out.push_back(e["state"]);
  return out;
}

const std::string kStart = R"({"t":0.2,"press":"startBtn"})";

TEST(LevelRun, DragSteersWithinTheClampAndTheToyRunsForward) {
  // 1080-wide reference pixels; "Mouse X" is 0.05333 per pixel, times playerSpeedH 25 and 1/60 s.
  struct Case {
    const char* name;
    int moveToX;
    float expectedX;
  };
  const Case cases[] = {
      {"small drag right", 600, 60 * 0.05333f * 25.0f / 60.0f},
      {"far right", 1080, 6.0f},
      {"far left", 0, -6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r =
        Play(kClear,
             {kStart, R"({"t":1.0,"pointer":"down","x":540,"y":1500})",
              R"({"t":1.1,"pointer":"move","x":)" + std::to_string(c.moveToX) + R"(,"y":1500})"},
             {"--frames", "90"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& end = End(r);
    EXPECT_EQ(end["state"], "running");
    EXPECT_NEAR(end["x"].get<float>(), c.expectedX, 0.01f);
    // 9 units a second from the press at 0.2 s to 1.5 s.
    EXPECT_NEAR(end["z"].get<float>(), 9.0f * 1.3f, 0.3f);
    // Pointer presses on the track after the start page has gone do not start the run again.
    EXPECT_EQ(Statuses(r), std::vector<std::string>{"start Level 1"});
  }
}

TEST(LevelRun, ClampHoldsWhilePointerIsDownEvenWithoutMovingAndNeverWhileUp) {
  const std::string offside = Fixture("tests/e2e/fixtures/offside.json");
  auto up = Play(offside, {kStart}, {"--frames", "90"});
  ASSERT_EQ(up.exitCode, 0) << up.output;
  EXPECT_FLOAT_EQ(End(up)["x"].get<float>(), 7.5f);
  EXPECT_GT(End(up)["z"].get<float>(), 10.0f);

  auto held =
      Play(offside, {kStart, R"({"t":1.0,"pointer":"down","x":540,"y":1500})"}, {"--frames", "90"});
  ASSERT_EQ(held.exitCode, 0) << held.output;
  EXPECT_FLOAT_EQ(End(held)["x"].get<float>(), 6.0f);
}

TEST(LevelRun, WaterFailsWithTheRingReason) {
  // The page shows the reason in the player's language; the trace keeps the English.
  for (const char* language : {"en", "de"}) {
    SCOPED_TRACE(language);
    auto r = Play(kWater, {kStart}, {"--until", "ended", "--language", language});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto failed = r.Events("level_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["reason"], "Slow Down!\nYou Don't Have a Ring!");
    EXPECT_EQ(Statuses(r), (std::vector<std::string>{"start Level 2", "fail Level 2"}));
    EXPECT_EQ(States(r), (std::vector<std::string>{"ready", "running", "failed"}));
    EXPECT_EQ(End(r)["state"], "failed");
    // Stopped at the near edge of the water, which starts at z = 70.
    EXPECT_NEAR(End(r)["z"].get<float>(), 70.0f, 1.0f);
  }
}

TEST(LevelRun, MinimisingInAScriptHoldsTheToyUntilThePlayerResumes) {
  const std::string hide = R"({"t":2.0,"app":"hide"})", show = R"({"t":3.0,"app":"show"})";
  auto atHide = Play(kClear, {kStart, hide}, {"--frames", "125"});
  auto back = Play(kClear, {kStart, hide, show}, {"--frames", "300"});
  auto resumed =
      Play(kClear, {kStart, hide, show, R"({"t":4.0,"press":"PagePause/Panel/ResumeBtn"})"},
           {"--frames", "300"});
  for (const auto* r : {&atHide, &back, &resumed}) ASSERT_EQ(r->exitCode, 0) << r->output;
  EXPECT_GT(End(atHide)["z"].get<float>(), 10.0f);
  EXPECT_EQ(End(back)["z"], End(atHide)["z"]) << "still where it was, a second after coming back";
  EXPECT_EQ(End(back)["state"], "running");
  ASSERT_EQ(back.Events("pause").size(), 1u);
  EXPECT_EQ(back.Events("pause")[0]["paused"], true);
  EXPECT_GT(End(resumed)["z"].get<float>(), End(back)["z"].get<float>() + 5.0f);
  EXPECT_EQ(resumed.Events("pause").back()["paused"], false);
}

TEST(LevelRun, ClearRunWinsAndNextLoadsTheFollowingScene) {
  // The tape is at z = 190: about 21 s at 9 units a second; the success page follows the
  // victory sequence.
  auto r = Play(kClear, {kStart, R"({"t":30,"press":"nextBtn"})"},
                {"--frames", "1900", "--content", TwoLevelContent()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.Events("level_won").size(), 1u);
  EXPECT_TRUE(r.Events("level_failed").empty());
  bool successIn = false;
  for (auto& p : r.Events("page"))
    successIn = successIn || (p["name"] == "PageSucceeded" && p["state"] == true);
  EXPECT_TRUE(successIn);
  // One start and one complete for the level, then the start sent on leaving it.
  EXPECT_EQ(Statuses(r),
            (std::vector<std::string>{"start Level 1", "complete Level 1", "start Level 1"}));
  auto loads = r.Events("scene_loaded");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1]["index"], 1);
  EXPECT_EQ(loads[1]["name"], "Level 2");
  EXPECT_EQ(States(r), (std::vector<std::string>{"ready", "running", "won", "left", "ready"}));
}

TEST(LevelRun, NextFromTheLastSceneLoadsSceneZeroNamingTheSceneLeft) {
  // Steer right of the water (it covers x up to 1.5) and keep going to the tape.
  auto r = Play(kWater,
                {kStart, R"({"t":1.0,"pointer":"down","x":540,"y":1500})",
                 R"({"t":1.1,"pointer":"move","x":700,"y":1500})",
                 R"({"t":1.3,"pointer":"up","x":700,"y":1500})", R"({"t":30,"press":"nextBtn"})"},
                {"--frames", "1900", "--content", TwoLevelContent()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.Events("level_won").size(), 1u);
  EXPECT_EQ(Statuses(r),
            (std::vector<std::string>{"start Level 2", "complete Level 2", "start Level 2"}));
  auto loads = r.Events("scene_loaded");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1]["index"], 0);
  EXPECT_EQ(loads[1]["name"], "Level 1");
}

TEST(LevelRun, AuthoredRungTwoStartsWithTheThirdModelAndPrice) {
  auto r = Play(Fixture("tests/e2e/fixtures/rung2.json"), {}, {"--frames", "5"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto toys = r.Events("toy");
  ASSERT_EQ(toys.size(), 1u);
  EXPECT_EQ(toys[0]["type"], "ToyMagicCube");
  auto prices = r.Events("price");
  ASSERT_EQ(prices.size(), 1u);
  EXPECT_EQ(prices[0]["value"], 100.0);
  EXPECT_EQ(prices[0]["label"], "$ 100");
  EXPECT_EQ(End(r)["level"], 2);
  EXPECT_EQ(End(r)["totalPrice"], 100.0);
}

TEST(LevelRun, ALadderThatDoesNotCoverTheAuthoredRungIsAContentError) {
  std::ifstream in(Fixture("tests/e2e/fixtures/rung2.json"));
  json scene = json::parse(in);
  for (auto& o : scene["objects"]) {
    if (o["name"] == "LevelController") o["components"][0]["level"] = 5;
  }
  const auto path = std::filesystem::temp_directory_path() /
                    ("rungway-level-bad-" + std::to_string(::getpid()) + ".json");
  std::ofstream(path) << scene.dump();
  auto r = Play(path.string(), {}, {"--frames", "5"});
  std::filesystem::remove(path);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("LevelController/level: rung 5 is outside the ladder of 3 toys"),
            std::string::npos)
      << r.output;
}

TEST(LevelRun, AuthoredValuesThatCannotWorkAreRefusedAtLoad) {
  struct Case {
    std::string pointer;  // of the field, in the fixture level
    json value;
    std::string expected;
  };
  const Case cases[] = {
      {"/objects/4/components/0/playerSpeedF", 0, "expected a forward speed above 0, got 0"},
      {"/objects/4/components/0/playerSpeedF", -3, "expected a forward speed above 0, got -3"},
      {"/objects/4/components/0/maxSpeedF", 0, "expected a speed cap above 0"},
      {"/objects/7/components/2/size", json::array({1, -1, 1}),
       "expected a size of 0 or more on every axis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer + " = " + c.value.dump());
    std::ifstream in(Fixture("tests/e2e/fixtures/rung2.json"));
    json scene = json::parse(in);
    scene[json::json_pointer(c.pointer)] = c.value;
    const auto path = std::filesystem::temp_directory_path() /
                      ("rungway-level-value-" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << scene.dump();
    auto r = Play(path.string(), {}, {"--frames", "5"});
    std::filesystem::remove(path);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(path.filename().string() + ": " + c.pointer + ": " + c.expected),
              std::string::npos)
        << r.output;
  }
}

TEST(LevelRun, ScreenshotThreeSecondsIntoTheClearLevel) {
  const auto png = std::filesystem::temp_directory_path() /
                   ("rungway-level-shot-" + std::to_string(::getpid()) + ".png");
  auto r = Play(kClear, {kStart}, {"--screenshot", png.string(), "--at", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(std::filesystem::exists(png));
  EXPECT_GT(std::filesystem::file_size(png), 10000u);
  // Kept for looking at, in the tests' output folder.
  std::filesystem::copy_file(png, test::OutputPath("level_01_3s.png"),
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(png);
}

}  // namespace
}  // namespace rw::test
