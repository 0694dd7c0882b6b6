// Whole runs of the game binary on a short straight track: steering that goes as far at any
// frame rate, taps that leave no steering on, a press in a level's first frame, one end per run
// and a ladder checked rung by rung at load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/RunGame.h"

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

json Water(float z, float length) {
  return {{"name", "Water"},
          {"tag", "Water"},
          {"layer", "Water"},
          {"position", {0, 0, z + length / 2}},
          {"components",
           {{{"type", "BoxCollider"},
             {"isTrigger", true},
             {"size", {12, 2, length}},
             {"center", {0, 1, 0}}}}}};
}

json MoneyGate(float z, float add) {
  return {{"template", "templates/gate.json"},
          {"name", "Gate"},
          {"layer", "Door"},
          {"position", {0, 0, z}},
          {"overrides", {{".", {{"Door", {{"doorType", "ChangeMoney"}, {"addMoney", add}}}}}}}};
}

const std::string kStart = R"({"t":0.2,"press":"startBtn"})";
const double kRates[] = {1.0 / 30, 1.0 / 60, 1.0 / 144};

// 1080-wide reference pixels; "Mouse X" is 0.05333 per pixel, and the level's playerSpeedH 25
// makes a pixel of drag 0.05333 * 25 / 60 units, as at 60 frames a second before.
constexpr float kUnitsPerPixel = 0.05333f * 25.0f / 60.0f;

TEST_F(PlayFeel, ADragOrAHeldStickMovesTheToyAsFarAtAnyFrameRate) {
  std::vector<std::string> drag = {kStart, R"({"t":1.0,"pointer":"down","x":540,"y":1500})"};
  for (int i = 1; i <= 10; ++i) {
    drag.push_back(R"({"t":)" + std::to_string(1.0 + 0.05 * i) + R"(,"pointer":"move","x":)" +
                   std::to_string(540 + 10 * i) + R"(,"y":1500})");
  }
  struct Case {
    const char* name;
    std::vector<std::string> script;
    float x;
  };
  const Case cases[] = {
      {"a 100-pixel drag", drag, 100 * kUnitsPerPixel},
      // 0.3 of the stick is "Mouse X" 0.3 * 0.48 per 1/60 s: 3.6 units a second.
      {"the stick at 0.3 for a second",
       {kStart, R"({"t":1.0,"stick":0.3})", R"({"t":2.0,"stick":0})"},
       0.3f * 0.48f * 25.0f},
  };
  const std::string scene = Scene();
  for (const Case& c : cases) {
    for (double dt : kRates) {
      SCOPED_TRACE(std::string(c.name) + " at 1/" + std::to_string(std::lround(1 / dt)));
      auto r = Play(scene, c.script, dt, 2.5);
      ASSERT_EQ(r.exitCode, 0) << r.output;
      const json& end = End(r);
      ASSERT_EQ(end["state"], "running");
      EXPECT_NEAR(end["x"].get<float>(), c.x, 0.1f * c.x);
      // Forward motion is the same too: 9 units a second from the press at 0.2 s.
      EXPECT_NEAR(end["z"].get<float>(), 9.0f * 2.3f, 0.02f * 9.0f * 2.3f);
      if (dt == 1.0 / 60) {
        EXPECT_NEAR(end["x"].get<float>(), c.x, 0.01f);
      }
    }
  }
}

TEST_F(PlayFeel, ATapOrAHoverLeavesNoSteeringOn) {
  const std::string down = R"({"t":1.0,"pointer":"down","x":540,"y":1500})";
  const std::string hover = R"({"t":1.5,"pointer":"move","x":1000,"y":1500})";
  struct Case {
    const char* name;
    double dt;
    std::vector<std::string> script;
    float x;
  };
  const Case cases[] = {
      {"press and release in one frame, then a hover",
       1.0 / 60,
       {kStart, down, R"({"t":1.0,"pointer":"up","x":540,"y":1500})", hover},
       0},
      {"a quick click in a slow frame, then a hover",
       1.0 / 30,
       {kStart, down, R"({"t":1.01,"pointer":"up","x":540,"y":1500})", hover},
       0},
      {"a hover just before the press lands",
       1.0 / 60,
       {kStart, R"({"t":1.0,"pointer":"move","x":760,"y":1500})",
        R"({"t":1.0,"pointer":"down","x":760,"y":1500})",
        R"({"t":1.3,"pointer":"up","x":760,"y":1500})"},
       0},
      {"a drag, a release, then a hover",
       1.0 / 60,
       {kStart, down, R"({"t":1.1,"pointer":"move","x":640,"y":1500})",
        R"({"t":1.2,"pointer":"up","x":640,"y":1500})", hover},
       100 * kUnitsPerPixel},
  };
  const std::string scene = Scene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Play(scene, c.script, c.dt, 2.0);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NEAR(End(r)["x"].get<float>(), c.x, 0.01f);
  }
}

TEST_F(PlayFeel, APressInTheLevelsFirstFrameStartsTheRun) {
  struct Case {
    const char* name;
    double dt;
    std::string press;
  };
  const Case cases[] = {
      {"at t = 0", 1.0 / 60, R"({"t":0,"press":"startBtn"})"},
      {"in a first frame of a quarter second", 0.25, R"({"t":0.2,"press":"startBtn"})"},
      {"with the submit button", 1.0 / 60, R"({"t":0,"submit":true})"},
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

TEST_F(PlayFeel, AnEvolutionThatFinishesInAPondFailsTheLevelOnce) {
  // +40 takes the ball (25) past the bubble's 50; the pond starts right behind the gate, so the
  // new model takes the contacts back while the toy stands in the water.
  auto r = Play(Scene({MoneyGate(10, 40), Water(11, 30)}), {kStart}, 1.0 / 60, 4.0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.Events("rung").size(), 1u);
  EXPECT_EQ(r.Events("level_failed").size(), 1u);
  int fails = 0, pagesIn = 0;
  for (auto& e : r.Events("analytics")) fails += e["status"] == "fail";
  for (auto& e : r.Events("page")) pagesIn += e["name"] == "PageFailed" && e["state"] == true;
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(pagesIn, 1);
  EXPECT_EQ(End(r)["state"], "failed");
}

// Caught when the scene loads, at the field's own pointer.
TEST_F(PlayFeel, EveryRungOfTheLadderIsCheckedAtLoad) {
  struct Case {
    const char* name;
    json toy;
    std::string message;
  };
  const Case cases[] = {
      {"no template", nullptr, "/components/0/toys/1/toy: the rung has no toy template"},
      {"a template without a toy", "templates/gate.json",
       "/components/0/toys/1/toy: \"templates/gate.json\" carries no Toy component"},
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
