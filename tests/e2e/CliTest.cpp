// The executable's options, exit codes and trace framing, run as a player or CI would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/e2e/RunGame.h"

namespace rw::test {
namespace {

// Runs the game executable with chosen arguments and checks its exit code, its printed output and,
// in some tests, its parsed trace. Refused arguments, scripts and content are expected to give
// exit code 2, and outputs that fail while being written give 1. Tests that read r.trace leave
// RunGame's second argument at its default, while those that pass --trace themselves give false.
// Good content comes from the shared fixture folder, which must stay unchanged; several tests
// build their own files in a Scratch folder instead.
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
  EXPECT_NE(
      r.output.find(
          "scenes/bad.json: /objects/0/components/0/type: unknown component type \"NoSuchThing\""),
      std::string::npos)
      << r.output;
}

TEST(Cli, TraceStartsWithTheSceneAndEndsWithEnd) {
  auto r = RunGame({"--headless", "--content", kOk, "--scene", "Beta", "--frames", "4"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Stops here on a short trace, because front() and back() on an empty vector are undefined.
  ASSERT_GE(r.trace.size(), 2u);
  EXPECT_EQ(r.trace.front()["event"], "scene_loaded");
  EXPECT_EQ(r.trace.front()["index"], 1);
  EXPECT_EQ(r.trace.front()["name"], "Beta");
  EXPECT_EQ(r.trace.back()["event"], "end");
  EXPECT_EQ(r.trace.back()["frames"], 4);
}

// One scene is reached four ways: by build index, by name, by path relative to the content folder
// and by the path including that folder. A name that matches none is refused.
TEST(Cli, SceneByIndexNameOrFile) {
  for (const std::string& scene :
       std::vector<std::string>{"0", "Alpha", "scenes/a.json", kOk + "/scenes/a.json"}) {
    auto r = RunGame({"--headless", "--content", kOk, "--scene", scene, "--frames", "1"});
    ASSERT_EQ(r.exitCode, 0) << scene << ": " << r.output;
    EXPECT_EQ(r.trace.front()["name"], "Alpha") << scene;
  }
  auto bad = RunGame({"--headless", "--content", kOk, "--scene", "Gamma", "--frames", "1"});
  EXPECT_EQ(bad.exitCode, 2);
}

TEST(Cli, MalformedInputScriptNamesItsLine) {
  const auto path = std::filesystem::temp_directory_path() / "rungway-bad-input.jsonl";
  // The temporary stream closes at the end of this statement, so the script is completely on disk
  // before the game starts. Its first line is well formed and the second is not, so the message
  // has to say 2, counting from 1.
  std::ofstream(path) << "{\"t\":0.1,\"press\":\"startBtn\"}\n{\"t\":0.2,\"pointer\":\"sideways\","
                         "\"x\":1,\"y\":2}\n";
  auto r = RunGame({"--headless", "--content", kOk, "--input", path.string(), "--frames", "2"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find(path.string() + ":2:"), std::string::npos) << r.output;
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace rw::test

namespace rw::test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch folder of the test's own, removed at the end.
struct Scratch {
  // The process id keeps test processes running side by side apart. Within one process every
  // Scratch has the same path, so two must not be alive at once.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rungway-cli-" + std::to_string(::getpid()));
  Scratch() {
    // Clears what an interrupted run with the same process id may have left.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
  // Creates the parent folders, replaces a file already there and returns the full path. The
  // stream is closed on return, so the game can read the file at once.
  std::string Write(const std::string& rel, const std::string& text) const {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel, std::ios::binary) << text;
    return (dir / rel).string();
  }
  // Only builds the path and creates nothing, so it can also name files and folders that must be
  // missing.
  std::string operator/(const std::string& rel) const { return (dir / rel).string(); }
};

// The arguments added to a plain headless run, with the exit code and a part of the output they
// must lead to.
struct RefusedRun {
  std::vector<std::string> args;
  int exitCode;
  std::string message;
};

TEST(Cli, BadValuesAndUnwritableOutputsEndWithAMessageAndAnExitCode) {
  Scratch s;
  const std::string plain = s.Write("plain", "x");
  // The long scene number and the frame count are both too large for 64 bits; the latter is 2^64,
  // one above the unsigned maximum. The file "plain" is neither a folder nor able to hold one.
  // Linux's /dev/full opens but fails every write with no space left, so those two cases fail at
  // the output stage with code 1.
  const std::vector<RefusedRun> cases = {
      {{"--scene", "99999999999999999999"},
       2,
       "--scene 99999999999999999999: the build has 2 scenes"},
      {{"--dt", "nan"}, 2, "--dt: expected a finite number, got nan"},
      {{"--at", "nan"}, 2, "--at: expected a finite number, got nan"},
      {{"--seed", "-1"}, 2, "--seed: expected a whole number from 0, got -1"},
      {{"--frames", "18446744073709551616"}, 2, "--frames: expected a whole number from 1 to"},
      {{"--input", "/dev/zero"}, 2, "--input: not a regular file: /dev/zero"},
      {{"--save-dir", plain}, 2, plain + " is not a folder"},
      {{"--save-dir", plain + "/saves"}, 2, plain + "/saves cannot be created"},
      {{"--screenshot", s / "missing/shot.png"},
       2,
       "the folder " + s / "missing" + " does not exist"},
      {{"--trace", "/dev/full"}, 1, "--trace /dev/full: the trace could not be written in full"},
      {{"--screenshot", "/dev/full"}, 1, "--screenshot: /dev/full: cannot write PNG"},
  };
  for (const RefusedRun& c : cases) {
    std::vector<std::string> args = {"--headless", "--content", kOk};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The --frames case must keep its own value; the other cases get 3 frames so that a run which
    // wrongly starts still ends.
    bool ownFrames = false;
    for (auto& a : c.args) ownFrames = ownFrames || a == "--frames";
    if (!ownFrames) args.insert(args.end(), {"--frames", "3"});
    const auto r = RunGame(args, false);
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  // The two --save-dir cases pointed at or below this file, and it must come through them
  // unchanged.
  EXPECT_EQ(ReadAll(plain), "x");
}

TEST(Cli, TheTraceNeverReplacesTheInputScriptOrContent) {
  Scratch s;
  const std::string script = s.Write("script.jsonl", "{\"t\": 0, \"app\": \"hide\"}\n");
  const std::string sceneA = kOk + "/scenes/a.json";
  const std::string before = ReadAll(sceneA);
  struct Case {
    std::string trace;
    std::string message;
  };
  // The second path has an extra "./" and so differs as text while naming the same script, which a
  // plain string comparison would miss.
  for (const Case& c : {Case{script, "that is the input script"},
                        Case{s / "./script.jsonl", "that is the input script"},
                        Case{sceneA, "inside the content folder"}}) {
    const auto r = RunGame(
        {"--headless", "--content", kOk, "--input", script, "--trace", c.trace, "--frames", "2"},
        false);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  // An exit code alone would not show that a file was truncated before the refusal, so the
  // contents are compared too.
  EXPECT_EQ(ReadAll(script), "{\"t\": 0, \"app\": \"hide\"}\n");
  EXPECT_EQ(ReadAll(sceneA), before);
}

TEST(Cli, EveryBuildSceneAndTheInputSettingsAreCheckedAtLaunch) {
  Scratch s;
  s.Write("content/build.json", R"({"scenes": ["scenes/a.json", "scenes/late.json"]})");
  s.Write("content/scenes/a.json", R"({"name": "Alpha", "objects": [{"name": "A"}]})");
  s.Write("content/scenes/late.json", R"({"objects": [{"name": "B", "colour": "red"}]})");
  // Scene 0 has no fault and is the one asked for, so the error can only come from checking
  // late.json before it is needed.
  auto late = RunGame({"--headless", "--content", s / "content", "--scene", "0", "--frames", "2"});
  EXPECT_EQ(late.exitCode, 2) << late.output;
  EXPECT_NE(late.output.find("scenes/late.json: /objects/0/colour: unknown field"),
            std::string::npos)
      << late.output;
  EXPECT_TRUE(late.trace.empty()) << "the run never started";

  // Replaces late.json with a valid scene, which leaves input.json as the only fault.
  s.Write("content/scenes/late.json", R"({"objects": [{"name": "B"}]})");
  s.Write("content/input.json", R"({"axes": {"Mouse X": {"sensitivity": "fast"}}})");
  auto input = RunGame({"--headless", "--content", s / "content", "--frames", "2"});
  EXPECT_EQ(input.exitCode, 2) << input.output;
  EXPECT_NE(input.output.find("input.json: /axes/Mouse X/sensitivity: expected a number"),
            std::string::npos)
      << input.output;
}

TEST(Cli, ASceneFileNameThatIsNotUtf8StillTracesAsJson) {
  Scratch s;
  // The byte E9 opens a three-byte sequence in UTF-8, but a '.' follows, so the name is malformed.
  // The scene has no "name" field, and its traced name comes from the file name without the
  // extension.
  const std::string scene = s.Write("caf\xe9.json", R"({"objects": [{"name": "A"}]})");
  const auto r = RunGame(
      {"--headless", "--content", kOk, "--scene", scene, "--frames", "2", "--trace", "-"}, false);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto first = r.output.find("{\"event\":\"scene_loaded\"");
  ASSERT_NE(first, std::string::npos) << r.output;
  // The parser rejects invalid UTF-8, so parsing the line already shows that the bad byte was not
  // copied through.
  const auto line =
      nlohmann::json::parse(r.output.substr(first, r.output.find('\n', first) - first));
  // EF BF BD is U+FFFD, the replacement character, standing in place of the single bad byte.
  EXPECT_EQ(line["name"], "caf\xef\xbf\xbd");
}

TEST(Cli, ContentThatIncludesItselfIsExitCodeTwo) {
  Scratch s;
  s.Write("content/build.json", R"({"scenes": ["scenes/a.json"]})");
  s.Write("content/scenes/a.json", R"({"objects": [{"template": "templates/t.json"}]})");
  // The template is its own child, so expanding it without a cycle check would never end. The
  // expected pointer names this inner reference, not the scene's first use.
  s.Write("content/templates/t.json", R"({"children": [{"template": "templates/t.json"}]})");
  const auto r = RunGame({"--headless", "--content", s / "content", "--frames", "2"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(
      r.output.find(
          "templates/t.json: /children/0/template: template \"templates/t.json\" includes itself"),
      std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace rw::test
