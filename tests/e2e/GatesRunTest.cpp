// Whole runs of the gate level: a scripted drag through a known line of gates, read back from
// the trace against the expected one kept beside this test, and screenshots of a swap and a
// gate label for looking at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/TestOutput.h"
#include "tests/e2e/RunGame.h"

namespace rw::test {
namespace {

using nlohmann::json;

const std::string kScene = "scenes/fixtures/gates.json";
const std::string kScript = "tests/e2e/fixtures/gates_script.jsonl";
const std::string kStartOnly = R"({"t":0.2,"press":"startBtn"})";

GameRun Play(const std::string& scene, const std::string& script,
             const std::vector<std::string>& extra) {
  std::vector<std::string> args{"--headless", "--seed", "7", "--scene", scene, "--input", script};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunGame(args);
}

std::string TempScript(const std::string& line) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("rungway-gates-" + std::to_string(::getpid()) + ".jsonl");
  std::ofstream(path) << line << "\n";
  return path.string();
}

std::vector<json> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<json> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(json::parse(line));
  }
  return out;
}

// The expected line's fields, from the run's line of the same place.
bool Matches(const json& expected, const json& actual, std::string& why) {
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    if (!actual.contains(it.key())) {
      why = "no field " + it.key();
      return false;
    }
    const json& a = actual[it.key()];
    const bool same = it->is_number() && a.is_number()
                          ? std::fabs(it->get<double>() - a.get<double>()) < 1e-3
                          : *it == a;
    if (!same) {
      why = it.key() + " is " + a.dump();
      return false;
    }
  }
  return true;
}

TEST(GatesRun, ScriptedDragThroughTheGatesGivesTheExpectedTraceAndPrice) {
  auto r = Play(kScene, Fixture(kScript), {"--until", "ended"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto expected = ReadLines(Fixture("tests/e2e/fixtures/gates_expected_trace.jsonl"));
  ASSERT_FALSE(expected.empty());
  std::set<std::string> kinds;
  for (const auto& e : expected) kinds.insert(e["event"].get<std::string>());
  std::vector<json> got;
  for (const auto& e : r.trace) {
    if (kinds.count(e.value("event", ""))) got.push_back(e);
  }
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    std::string why;
    EXPECT_TRUE(Matches(expected[i], got[i], why))
        << "line " << i + 1 << ": expected " << expected[i].dump() << ", " << why;
  }
  // Every kind of gate took effect on the way, the random one as whatever it drew.
  std::set<std::string> types;
  for (const auto& d : r.Events("door")) types.insert(d["type"].get<std::string>());
  EXPECT_EQ(types,
            (std::set<std::string>{"ChangeMoney", "MultiplyMoney", "ChangeSpeed", "ChangeScale"}));
  const json& end = r.trace.back();
  EXPECT_EQ(end["state"], "won");
  EXPECT_EQ(end["level"], 2);
  EXPECT_EQ(std::lround(end["totalPrice"].get<double>() * 100), 15900);
}

TEST(GatesRun, ScreenshotsOfASwapAndOfASpeedGateLabel) {
  struct Shot {
    const char* name;
    std::string scene;
    std::string script;
    const char* at;
  };
  // In the close-up the gate is passed at 0.78 s: the squash is under way 0.07 s later and the
  // particles burst out at 0.18 s, as the squash ends.
  const std::string closeup = Fixture("tests/e2e/fixtures/evolve_closeup.json");
  const Shot shots[] = {
      {"gates_evolution_squash", closeup, TempScript(kStartOnly), "0.85"},
      {"gates_evolution_particles", closeup, TempScript(kStartOnly), "0.967"},
      {"gates_speed_label", kScene, Fixture(kScript), "2.4"},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    const auto png = std::filesystem::temp_directory_path() /
                     (std::string(s.name) + "-" + std::to_string(::getpid()) + ".png");
    auto r = Play(s.scene, s.script, {"--screenshot", png.string(), "--at", s.at});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_GT(std::filesystem::file_size(png), 10000u);
    // Kept for looking at, in the tests' output folder.
    std::filesystem::copy_file(png, test::OutputPath(std::string(s.name) + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(png);
  }
}

TEST(GatesRun, TheSwapShowsInTheTraceAtTheGateAndTheFirstRungsSpeedRises) {
  // The close-up's one gate lifts 25 to 65: one rung up, the evolution notices, the duck.
  auto r = Play(Fixture("tests/e2e/fixtures/evolve_closeup.json"), TempScript(kStartOnly),
                {"--frames", "120"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto rungs = r.Events("rung");
  ASSERT_EQ(rungs.size(), 1u);
  EXPECT_EQ(rungs[0]["level"], 1);
  EXPECT_EQ(rungs[0]["evolution"], true);
  std::vector<std::string> tips;
  for (const auto& t : r.Events("pop_tip")) tips.push_back(t["text"]);
  EXPECT_EQ(tips, (std::vector<std::string>{"SPEED UP!!!", "EVOLUTION!!!"}));
  // Passed at 9 units a second until the gate, 9.9 once the swap has announced itself.
  const double z = r.trace.back()["z"].get<double>();
  const double tGate = r.Events("door")[0]["t"].get<double>();
  const double tEnd = r.trace.back()["t"].get<double>();
  const double tRaise = tGate + 0.18;
  EXPECT_NEAR(z, 9.0 * (tRaise - 0.2) + 9.9 * (tEnd - tRaise), 0.2);
}

}  // namespace
}  // namespace rw::test
