// The executable's options, exit codes and trace framing, run as a player or CI would.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/RunGame.h"

namespace rw::test {
namespace {

const std::string kOk = Fixture("tests/e2e/fixtures/ok");

TEST(Cli, VersionAndHelpExitCleanly) {
  auto v = RunGame({"--version"}, false);
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_NE(v.output.find("rungway"), std::string::npos);
  auto h = RunGame({"--help"}, false);
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_NE(h.output.find("--headless"), std::string::npos);
}

TEST(Cli, UnknownOptionIsExitCodeTwoWithAMessage) {
  auto r = RunGame({"--headless", "--warp-speed"}, false);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("--warp-speed"), std::string::npos) << r.output;
}

TEST(Cli, BrokenContentNamesFileAndPointer) {
  auto r = RunGame({"--headless", "--content", Fixture("tests/e2e/fixtures/broken"), "--frames", "3"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("scenes/bad.json: /objects/0/components/0/type: unknown component type \"NoSuchThing\""),
            std::string::npos)
      << r.output;
}

TEST(Cli, TraceStartsWithTheSceneAndEndsWithEnd) {
  auto r = RunGame({"--headless", "--content", kOk, "--scene", "Beta", "--frames", "4"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_GE(r.trace.size(), 2u);
  EXPECT_EQ(r.trace.front()["event"], "scene_loaded");
  EXPECT_EQ(r.trace.front()["index"], 1);
  EXPECT_EQ(r.trace.front()["name"], "Beta");
  EXPECT_EQ(r.trace.back()["event"], "end");
  EXPECT_EQ(r.trace.back()["frames"], 4);
}

TEST(Cli, SceneByIndexNameOrFile) {
  for (const std::string& scene : std::vector<std::string>{"0", "Alpha", "scenes/a.json", kOk + "/scenes/a.json"}) {
    auto r = RunGame({"--headless", "--content", kOk, "--scene", scene, "--frames", "1"});
    ASSERT_EQ(r.exitCode, 0) << scene << ": " << r.output;
    EXPECT_EQ(r.trace.front()["name"], "Alpha") << scene;
  }
  auto bad = RunGame({"--headless", "--content", kOk, "--scene", "Gamma", "--frames", "1"});
  EXPECT_EQ(bad.exitCode, 2);
}

TEST(Cli, MalformedInputScriptNamesItsLine) {
  const auto path = std::filesystem::temp_directory_path() / "rungway-bad-input.jsonl";
  std::ofstream(path) << "{\"t\":0.1,\"press\":\"startBtn\"}\n{\"t\":0.2,\"pointer\":\"sideways\",\"x\":1,\"y\":2}\n";
  auto r = RunGame({"--headless", "--content", kOk, "--input", path.string(), "--frames", "2"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find(path.string() + ":2:"), std::string::npos) << r.output;
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace rw::test
