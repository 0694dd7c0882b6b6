// Each level of the build, played headless by the real binary with the input script kept beside
// this file: every winning script still wins, at 30, 60 and 144 frames a second, the losing one
// still loses, and the feedback the player feels (haptics) comes on gates, evolutions, the
// failure and the win.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/RunGame.h"

namespace rw::test {
namespace {

using nlohmann::json;

constexpr int kLightImpact = 4, kMediumImpact = 5, kSuccess = 1, kFailure = 3;

std::vector<std::string> BuildScenes() {
  std::ifstream in(Fixture("content/build.json"));
  const json build = json::parse(in);
  std::vector<std::string> out;
  for (auto& s : build.at("scenes")) out.push_back(s.get<std::string>());
  return out;
}

// "scenes/level_03.json" -> "tests/e2e/levels/level_03.jsonl"
std::string ScriptFor(const std::string& scene, const std::string& suffix = "") {
  const auto name = scene.substr(scene.rfind('/') + 1);
  return Fixture("tests/e2e/levels/" + name.substr(0, name.size() - 5) + suffix + ".jsonl");
}

GameRun Play(int index, const std::string& script, const std::string& dt = "0.0166666667") {
  return RunGame({"--headless", "--scene", std::to_string(index), "--input", script, "--until",
                  "ended", "--seed", "1", "--dt", dt});
}

// What the run went through: each gate's effect and each rung reached, in order.
std::vector<json> Route(const GameRun& r) {
  std::vector<json> out;
  for (auto& e : r.trace) {
    if (e["event"] == "door") out.push_back({e["type"], e["value"]});
    if (e["event"] == "rung") out.push_back({e["level"], e["evolution"]});
  }
  return out;
}

std::multiset<long long> FramesOf(const GameRun& r, const std::string& event) {
  std::multiset<long long> out;
  for (auto& e : r.Events(event)) out.insert(e["frame"].get<long long>());
  return out;
}

// Haptics of one kind felt during the run, after the frame the start button was pressed in
// (buttons have haptics of their own).
std::multiset<long long> HapticFrames(const GameRun& r, int kind) {
  long long started = -1;
  for (auto& e : r.Events("state"))
    if (e["state"] == "running" && started < 0) started = e["frame"].get<long long>();
  std::multiset<long long> out;
  for (auto& e : r.Events("haptic")) {
    const long long f = e["frame"].get<long long>();
    if (e["kind"] == kind && started >= 0 && f > started) out.insert(f);
  }
  return out;
}

TEST(LevelScripts, TheBuildHasSixLevelsAndOneUsesTheSixteenSlotGrid) {
  const auto scenes = BuildScenes();
  ASSERT_GE(scenes.size(), 6u);
  size_t longest = 0;
  for (const auto& s : scenes) {
    SCOPED_TRACE(s);
    std::ifstream in(Fixture("content/" + s));
    const json scene = json::parse(in);
    size_t rungs = 0;
    for (auto& o : scene["objects"])
      for (auto& c : o.value("components", json::array()))
        if (c["type"] == "LevelController") rungs = c["toys"].size();
    // At least four toys; the longest ladder fills part of the sixteen-slot grid.
    EXPECT_GE(rungs, 4u);
    EXPECT_LE(rungs, 16u);
    longest = std::max(longest, rungs);
  }
  EXPECT_GE(longest, 10u);
}

TEST(LevelScripts, EveryLevelIsWonByItsScriptWithHapticsOnGatesEvolutionsAndTheWin) {
  const auto scenes = BuildScenes();
  ASSERT_FALSE(scenes.empty());
  for (size_t i = 0; i < scenes.size(); ++i) {
    SCOPED_TRACE(scenes[i]);
    auto r = Play(int(i), ScriptFor(scenes[i]));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_FALSE(r.trace.empty());
    const json& end = r.trace.back();
    EXPECT_EQ(end["state"], "won") << end.dump();
    EXPECT_TRUE(r.Events("level_failed").empty());
    // A level asks for steering over its whole length: about 25 to 45 seconds of running.
    EXPECT_GT(end["t"].get<double>(), 25.0);
    EXPECT_LT(end["t"].get<double>(), 46.0);

    // Every gate passed is felt, and so is every evolution and the win.
    EXPECT_FALSE(r.Events("door").empty());
    EXPECT_EQ(HapticFrames(r, kLightImpact), FramesOf(r, "door"));
    std::multiset<long long> evolutions;
    for (auto& e : r.Events("rung"))
      if (e["evolution"] == true) evolutions.insert(e["frame"].get<long long>());
    EXPECT_FALSE(evolutions.empty());
    EXPECT_EQ(HapticFrames(r, kMediumImpact), evolutions);
    EXPECT_EQ(HapticFrames(r, kSuccess), FramesOf(r, "level_won"));
  }
}

TEST(LevelScripts, TheSameScriptsWinAt30And144FramesASecondThroughTheSameGates) {
  const auto scenes = BuildScenes();
  ASSERT_FALSE(scenes.empty());
  for (size_t i = 0; i < scenes.size(); ++i) {
    const auto at60 = Play(int(i), ScriptFor(scenes[i]));
    ASSERT_EQ(at60.exitCode, 0) << at60.output;
    for (const char* dt : {"0.0333333333", "0.0069444444"}) {
      SCOPED_TRACE(scenes[i] + " at --dt " + dt);
      auto r = Play(int(i), ScriptFor(scenes[i]), dt);
      ASSERT_EQ(r.exitCode, 0) << r.output;
      EXPECT_EQ(r.trace.back()["state"], "won");
      EXPECT_EQ(Route(r), Route(at60));
      EXPECT_EQ(r.trace.back()["totalPrice"], at60.trace.back()["totalPrice"]);
    }
  }
}

TEST(LevelScripts, TheFirstLevelIsLostInThePondWithTheFailureFelt) {
  const auto scenes = BuildScenes();
  ASSERT_FALSE(scenes.empty());
  auto r = Play(0, ScriptFor(scenes[0], "_fail"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.trace.back()["state"], "failed");
  auto failed = r.Events("level_failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]["reason"], "Slow Down!\nYou Don't Have a Ring!");
  EXPECT_EQ(HapticFrames(r, kFailure), FramesOf(r, "level_failed"));
  EXPECT_TRUE(HapticFrames(r, kSuccess).empty());
}

}  // namespace
}  // namespace rw::test
