// Whole runs of the game binary on a short straight track: a press in a level's first frame and a
// ladder checked rung by rung at load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/RunGame.h"

namespace rw::test {
namespace {

using nlohmann::json;

// A folder of this test's own for scenes and scripts, removed at the end.
class PlayFeel : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("rungway-playfeel-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The straight fixture (ball 25, bubble 50, duck 100; the toy at x = 0) with `extra` objects.
  std::string Scene(const json& extra = json::array(),
                    const std::function<void(json&)>& edit = {}) {
    std::ifstream in(Fixture("tests/e2e/fixtures/straight.json"));
    json scene = json::parse(in);
    for (const auto& o : extra) scene["objects"].push_back(o);
    if (edit) edit(scene);
    const auto path = dir / ("scene-" + std::to_string(files++) + ".json");
    std::ofstream(path) << scene.dump();
    return path.string();
  }
  std::string Script(const std::vector<std::string>& lines) {
    const auto path = dir / ("script-" + std::to_string(files++) + ".jsonl");
    std::ofstream out(path);
    for (const auto& l : lines) out << l << "\n";
    return path.string();
  }
  GameRun Play(const std::string& scene, const std::vector<std::string>& script, double dt,
               double seconds) {
    const long long frames = std::llround(seconds / dt);
    return RunGame({"--headless", "--seed", "3", "--scene", scene, "--input", Script(script),
                    "--dt", std::to_string(dt), "--frames", std::to_string(frames)});
  }

  std::filesystem::path dir;
  int files = 0;
};

const json& End(const GameRun& r) {
  return r.trace.back();
}

const std::string kStart = R"({"t":0.2,"press":"startBtn"})";
TEST_F(PlayFeel, APressInTheLevelsFirstFrameStartsTheRun) {
  struct Case {
    const char* name;
    double dt;
    std::string press;
  };
  const Case cases[] = {
      {"at t = 0", 1.0 / 60, R"({"t":0,"press":"startBtn"})"},
      {"in a first frame of a quarter second", 0.25, R"({"t":0.2,"press":"startBtn"})"},
  };
  const std::string scene = Scene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Play(scene, {c.press}, c.dt, 1.0);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(End(r)["state"], "running");
    ASSERT_EQ(r.Events("analytics").size(), 1u);
    EXPECT_EQ(r.Events("analytics")[0]["status"], "start");
    EXPECT_GT(End(r)["z"].get<float>(), 5.0f);
  }
}

TEST_F(PlayFeel, EveryRungOfTheLadderIsCheckedAtLoad) {
  struct Case {
    const char* name;
    json toy;
    std::string message;
  };
  const Case cases[] = {
      {"no template", nullptr, "LevelController/toys/1/toy: the rung has no toy template"},
      {"a template without a toy", "templates/gate.json",
       "LevelController/toys/1/toy: \"templates/gate.json\" carries no Toy component"},
      {"a missing template", "templates/toys/nothing.json", "/components/0/toys/1/toy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string scene = Scene(json::array(), [&](json& s) {
      for (auto& o : s["objects"])
        if (o["name"] == "LevelController") o["components"][0]["toys"][1]["toy"] = c.toy;
    });
    auto r = Play(scene, {kStart}, 1.0 / 60, 0.5);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(std::filesystem::path(scene).filename().string()), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace rw::test
