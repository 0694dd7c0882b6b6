// The real game, headless: a won clear level plays the whole victory in simulated time.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/TestOutput.h"
#include "tests/e2e/RunGame.h"

namespace rw::test {
namespace {

using nlohmann::json;

// The clear fixture level with its ladder and start rung replaced; written beside the temp trace.
std::string LevelWithLadder(int rungs, int level) {
  std::ifstream in(Fixture("content/scenes/fixtures/clear_run.json"));
  json scene = json::parse(in);
  static const char* kToys[] = {"templates/toys/ball.json", "templates/toys/bubble.json",
                                "templates/toys/magic_cube.json", "templates/toys/spinner.json"};
  for (auto& o : scene["objects"]) {
    // Objects without a name read as an empty string here and are passed over.
    if (o.value("name", "") != "LevelController") continue;
    for (auto& c : o["components"]) {
      if (c["type"] != "LevelController") continue;
      c["level"] = level;
      c["toys"] = json::array();
      // Toys repeat after four while prices keep rising: rung 0 is the ball at 25, rung 4 the ball
      // again at 125, rung 9 the bubble at 250.
      for (int i = 0; i < rungs; ++i)
        c["toys"].push_back({{"toy", kToys[i % 4]}, {"toyPrice", 25 * (i + 1)}});
    }
  }
  const auto path =
      std::filesystem::temp_directory_path() /
      ("rungway-victory-" + std::to_string(::getpid()) + "-" + std::to_string(rungs) + ".json");
  std::ofstream(path) << scene.dump();
  return path.string();
}

// Trace time at which the success page first switches on, or -1 if it never does, which makes the
// caller's 6.5 s check fail.
double PageInTime(const GameRun& r) {
  for (auto& p : r.Events("page"))
    if (p["name"] == "PageSucceeded" && p["state"] == true) return p["t"].get<double>();
  return -1;
}

TEST(VictoryRun, TheClearLevelPlaysSixteenStepsThenTheSuccessPageThenOneSlotPerRung) {
  struct Case {
    const char* name;
    std::string scene;
    int rungs;
    int level;
  };
  const Case cases[] = {
      {"authored clear level", "scenes/fixtures/clear_run.json", 3, 0},
      {"ten rungs from rung 1", LevelWithLadder(10, 1), 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases reuse this path. The temporary stream below closes at the end of its statement,
    // so the script is complete on disk before the game starts.
    const auto script = std::filesystem::temp_directory_path() /
                        ("rungway-victory-" + std::to_string(::getpid()) + ".jsonl");
    std::ofstream(script) << R"({"t":0.2,"press":"startBtn"})"
                          << "\n";
    auto r = RunGame({"--headless", "--scene", c.scene, "--seed", "3", "--input", script.string(),
                      "--frames", "1800"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto won = r.Events("level_won");
    ASSERT_EQ(won.size(), 1u);
    auto steps = r.Events("victory");
    ASSERT_EQ(steps.size(), 16u);
    // Steps are numbered from 1 while the vector starts at 0, and the comparison also proves they
    // arrive in order with no repeats.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(steps[size_t(i)]["step"], i + 1);
    // The first step must carry the same trace time as the win itself, so the victory starts
    // without a frame of delay.
    EXPECT_EQ(steps.front()["t"], won.front()["t"]);
    // With the default settings the success page comes in about 6.5 s after the tape.
    EXPECT_NEAR(PageInTime(r) - won.front()["t"].get<double>(), 6.5, 0.1);
    auto grid = r.Events("collectible");
    ASSERT_EQ(grid.size(), size_t(c.rungs));
    for (int i = 0; i < c.rungs; ++i) {
      EXPECT_EQ(grid[size_t(i)]["index"], i);
      // Slots up to and including the start rung are shown: level 0 of three rungs shows slot 0
      // only, and level 1 of ten shows slots 0 and 1.
      EXPECT_EQ(grid[size_t(i)]["shown"], i <= c.level) << "slot " << i;
    }
  }
}

// Width and height from a PNG's header, or zeros when the file is not a PNG.
std::pair<int, int> PngSize(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The first 24 bytes cover the signature, the header chunk's length and type, then width at byte
  // 16 and height at byte 20. A shorter file fails the read and gives zeros.
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG integers are big-endian, so the bytes 0, 0, 2, 28 give 2 * 256 + 28 = 540.
  auto be = [&](int at) {
    return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
  };
  return {be(16), be(20)};
}

// The clear fixture level with the toy starting just short of the tape, so a run reaches the
// victory in a few seconds.
std::string LevelNearTheTape() {
  std::ifstream in(Fixture("content/scenes/fixtures/clear_run.json"));
  json scene = json::parse(in);
  for (auto& o : scene["objects"])
    if (o.value("name", "") == "Player") o["position"] = {0, 0, 140};
  const auto path = std::filesystem::temp_directory_path() /
                    ("rungway-victory-near-" + std::to_string(::getpid()) + ".json");
  std::ofstream(path) << scene.dump();
  return path.string();
}

TEST(VictoryRun, HeadlessScreenshotsOfTheFourMomentsAreWritten) {
  // Coarse frames keep the drawing cheap; the shots stay in the build folder for a look.
  const std::string scene = LevelNearTheTape();
  const auto script = std::filesystem::temp_directory_path() /
                      ("rungway-victory-shot-" + std::to_string(::getpid()) + ".jsonl");
  std::ofstream(script) << R"({"t":0.2,"press":"startBtn"})"
                        << "\n";
  // The planning run and the screenshot runs share scene, seed, time step and script, so times
  // read from the plan's trace also hold for the later runs.
  const std::vector<std::string> common = {"--headless", "--scene", scene,     "--seed",       "1",
                                           "--dt",       "0.05",    "--input", script.string()};
  auto args = common;
  // 400 frames of 0.05 s simulate 20 seconds, which has to reach the collectibles grid.
  args.insert(args.end(), {"--frames", "400"});
  const GameRun plan = RunGame(args);
  ASSERT_EQ(plan.exitCode, 0) << plan.output;
  // Finds the first matching event and adds a delay to its time; a negative step matches any step.
  // A missing event gives -1, which the check for a positive time below rejects.
  auto at = [&](const std::string& event, int step, double after) {
    for (auto& e : plan.trace)
      if (e["event"] == event && (step < 0 || e.value("step", -1) == step))
        return e["t"].get<double>() + after;
    return -1.0;
  };
  const auto grid = plan.Events("collectible");
  // This has to be fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(grid.empty());
  const std::pair<const char*, double> moments[] = {
      {"box_landing", at("victory", 5, 0.05)},
      {"toy_jumping_in", at("victory", 7, 0.2)},
      {"figures_cheering", at("victory", 14, 0.5)},
      {"collectibles_grid", grid.back()["t"].get<double>() + 0.3}};
  const auto dir = test::OutputDir() / "victory_shots";
  std::filesystem::create_directories(dir);
  for (const auto& [name, time] : moments) {
    SCOPED_TRACE(name);
    ASSERT_GT(time, 0.0);
    const auto png = dir / (std::string(name) + ".png");
    // An image left by an earlier run would otherwise satisfy the size check even if this run
    // wrote nothing.
    std::filesystem::remove(png);
    auto shot = common;
    // The extra frames carry the run past the requested moment: for 7.32 s, 146 + 4 = 150 frames
    // reach 7.5 s.
    shot.insert(shot.end(), {"--frames", std::to_string(int(time / 0.05) + 4), "--screenshot",
                             png.string(), "--at", std::to_string(time)});
    // No trace is needed here; the exit code and the image carry the result.
    auto r = RunGame(shot, false);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(PngSize(png), std::make_pair(540, 960));
  }
}

}  // namespace
}  // namespace rw::test
