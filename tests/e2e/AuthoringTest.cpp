// The authoring commands run as an author would: --check on the shipped content and on a folder
// with one fault of each kind, and --describe against the committed component reference.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/RunGame.h"

namespace rw::test {
namespace {

TEST(Check, ShippedContentHasNoFault) {
  auto r = RunGame({"--check"}, false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.rfind("0 faults, ", 0) == 0 || r.output.find("\n0 faults, ") != std::string::npos, true)
      << r.output;
}

TEST(Check, EveryFaultOfTheBrokenFolderIsListedWithFileAndPointer) {
  auto r = RunGame({"--check", "--content", Fixture("tests/e2e/fixtures/check_broken")}, false);
  EXPECT_EQ(r.exitCode, 2);
  const char* want[] = {
      "build.json: /scenes/1: missing file \"scenes/gone.json\"",
      "scenes/level.json: /objects/0/components/0/speed: unknown field",
      "scenes/level.json: /objects/1/components/0/rotateSpeed: expected a number, got a string",
      "scenes/level.json: /objects/2/components/0/type: unknown component type \"NoSuchThing\"",
      "scenes/level.json: /objects/3/template: missing file \"templates/missing.json\"",
      "scenes/level.json: /objects/5/components/0/toys/1/toyPrice: the ladder goes cheapest first: "
      "5 is "
      "below the rung before (10)",
      "scenes/level.json: /objects/5/components/0/toys/2/toy: the rung has no toy template",
      "scenes/level.json: /objects/5/components/0/startGame/0/target: dangling reference: no "
      "object at "
      "\"Nowhere\"",
      "scenes/level.json: /objects/5/components/0/startGame/1/component: dangling reference: "
      "\"Page\" has "
      "no TweenScale",
      "scenes/level.json: /objects/5/components/0/startGame/2/method: UIPage has no method \"Fly\"",
      "scenes/level.json: /objects/5/components/0/startGame/3/arg: SetState needs a bool \"arg\", "
      "got "
      "\"true\"",
      "scenes/level.json: /objects/5/components/0/startGame/4: SetState needs a bool \"arg\"",
      "scenes/level.json: /objects/5/components/0/startGame/5/arg: In takes no \"arg\"",
      "scenes/level.json: /objects/7/components/0/clip: missing file \"audio/hum.wav\"",
      "audio/ding.json: /clips/0: missing file \"audio/ding.wav\"",
      "templates/syntax.json: JSON syntax error at line 3",
      "data/odd.json: /type: unknown data asset type \"NoSuchData\"",
      "loc/en.json: /bad: expected a text, got a number",
      "materials/bad.json: /color: expected a colour",
      "templates/unused.json: warning: nothing references this file",
      "\n19 faults, 4 warnings in ",
  };
  for (const char* line : want)
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  // The one listener that is right (State for SetState, with a bool) is not among them.
  EXPECT_EQ(r.output.find("startGame/6"), std::string::npos) << r.output;
}

// A scene that calls every public command of the game's components under its design name
// (property writes such as State, TimeIn, IsKinematic, LineWitdh among them) checks clean.
TEST(Check, EveryPublicCommandIsCallableFromASceneEvent) {
  auto r = RunGame({"--check", "--content", Fixture("tests/e2e/fixtures/check_commands")}, false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("0 faults, 0 warnings"), std::string::npos) << r.output;
}

TEST(Describe, OneTypeAndAnUnknownOne) {
  auto r = RunGame({"--describe", "RotateSelf"}, false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("| `rotateSpeed` | number |"), std::string::npos) << r.output;
  auto bad = RunGame({"--describe", "Spinner"}, false);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("--describe Spinner: no component of that type"), std::string::npos)
      << bad.output;
}

// docs/components.md is the binary's own --describe; regenerate it when a component changes.
TEST(ComponentsDoc, MatchesTheBinary) {
  auto r = RunGame({"--describe"}, false);
  ASSERT_EQ(r.exitCode, 0);
  std::ifstream in(Fixture("docs/components.md"));
  std::stringstream doc;
  doc << in.rdbuf();
  EXPECT_TRUE(doc.str() == r.output) << "docs/components.md is out of date: build/test/app/rungway "
                                        "--describe > docs/components.md";
}

}  // namespace
}  // namespace rw::test
