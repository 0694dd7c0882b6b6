// Every example of docs/content.md and docs/cli.md is loaded or run, so the pages stay true.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/e2e/RunGame.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Pulls the fenced code blocks out of two documentation pages and holds them against the real game
// binary and level generator. Blocks splits a page, Of narrows the result to one fence label, and
// each test then picks blocks by position, so it asserts their number before indexing. Examples
// that must load are written into a temporary copy of the content, which the game is pointed at
// with --content. Other tests compare generated levels with the committed ones, or the options a
// page names with those the help prints.
struct Block {
  // Whatever follows the opening backticks, so a bare fence gives an empty string.
  std::string lang;
  std::string text;
};

// A file that cannot be opened reads as an empty string; for a page that means no blocks, which
// the size assertions then catch.
std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The fenced code blocks of a page, in order.
std::vector<Block> Blocks(const std::string& page) {
  std::vector<Block> out;
  std::istringstream in(Read(Fixture(page)));
  std::string line;
  // Points into the vector, which is safe from reallocation because push_back runs only while no
  // block is open.
  Block* open = nullptr;
  while (std::getline(in, line)) {
    // The backticks must start the line; an indented fence counts as ordinary text.
    if (line.rfind("```", 0) == 0) {
      if (open) {
        open = nullptr;
      } else {
        out.push_back({line.substr(3), ""});
        open = &out.back();
      }
    } else if (open) {
      open->text += line + "\n";
    }
  }
  return out;
}

std::vector<Block> Of(const std::vector<Block>& all, const std::string& lang) {
  std::vector<Block> out;
  for (auto& b : all) {
    if (b.lang == lang) out.push_back(b);
  }
  return out;
}

// A copy of the shipped content in the test's own temporary folder.
class DocContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests running at the same time out of each other's
    // folder.
    dir = fs::temp_directory_path() /
          ("rungway-docs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A leftover folder must go first, since the copy below does not overwrite existing files and
    // would throw.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(Fixture("content"), dir / "content", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir / "content" / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // game starts.
    std::ofstream(dir / "content" / rel) << text;
  }
  std::string Content() const { return (dir / "content").string(); }
  fs::path dir;
};

TEST_F(DocContent, TheContentPageExamplesLoadAndTheDemoPlays) {
  const auto json = Of(Blocks("docs/content.md"), "json");
  ASSERT_EQ(json.size(), 4u) << "a new example in docs/content.md needs its place in this test";
  // The first two examples are single objects, so each needs a minimal scene around it; the third
  // is a template and the fourth a whole scene.
  Write("scenes/fixtures/doc_object.json",
        R"({"name": "Doc Object", "objects": [)" + json[0].text + "]}");
  Write("scenes/fixtures/doc_copy.json",
        R"({"name": "Doc Copy", "objects": [)" + json[1].text + "]}");
  Write("templates/spinner.json", json[2].text);
  Write("scenes/fixtures/doc_demo.json", json[3].text);

  auto check = RunGame({"--check", "--content", Content()}, false);
  EXPECT_EQ(check.exitCode, 0) << check.output;
  // A zero exit code is not enough: output that mentions one of the files written above also fails
  // the test.
  EXPECT_EQ(check.output.find("doc_"), std::string::npos) << check.output;
  EXPECT_EQ(check.output.find("spinner"), std::string::npos) << check.output;

  auto demo = RunGame({"--headless", "--content", Content(), "--scene",
                       "scenes/fixtures/doc_demo.json", "--frames", "30"});
  ASSERT_EQ(demo.exitCode, 0) << demo.output;
  ASSERT_FALSE(demo.trace.empty());
  EXPECT_EQ(demo.trace.front()["name"], "Demo");
}

// The error line of the page is what the game prints for the fault it describes.
TEST_F(DocContent, TheErrorExampleIsWhatTheGameSays) {
  const auto plain = Of(Blocks("docs/content.md"), "");
  ASSERT_EQ(plain.size(), 1u);
  const std::string line = plain[0].text.substr(0, plain[0].text.find('\n'));
  std::smatch m;
  // Neither captured part may hold a colon. "rungway: a.json: /x/0: expected a number, got a
  // string" gives the file "a.json" and the pointer "/x/0".
  ASSERT_TRUE(std::regex_match(
      line, m, std::regex(R"(rungway: ([^:]+): ([^:]+): expected a number, got a string)")))
      << line;
  const std::string file = m[1], pointer = m[2];
  json scene = json::parse(Read(dir / "content" / file));
  const json::json_pointer at(pointer);
  // Checked first because indexing a non-const json by pointer would create the missing value
  // instead of failing.
  ASSERT_TRUE(scene.contains(at)) << "docs/content.md names " << pointer << ", which " << file
                                  << " lacks";
  ASSERT_TRUE(scene[at].is_number()) << pointer;
  scene[at] = "forty";
  Write(file, scene.dump());
  auto r = RunGame({"--headless", "--content", Content(), "--scene", file, "--frames", "1"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
}

// The page's commands: the level plans write the committed levels again, byte for byte. (The
// winning scripts make_scripts.py writes are played by the level script tests.)
TEST(Docs, TheLevelPlansWriteTheCommittedLevels) {
  const auto sh = Of(Blocks("docs/content.md"), "sh");
  ASSERT_EQ(sh.size(), 1u);
  // Cuts the trailing shell comment, which would otherwise swallow the redirection appended below.
  const std::string command = sh[0].text.substr(0, sh[0].text.find('#'));
  ASSERT_NE(command.find("python3 tests/e2e/levels/make_levels.py"), std::string::npos) << command;
  const fs::path out =
      fs::temp_directory_path() / ("rungway-docs-levels-" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string run = "cd " + Quote(RW_SOURCE_DIR) +
                          " && RW_SCENES_OUT=" + Quote(out.string()) + " " + command +
                          " > /dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  int levels = 0;
  for (const auto& e : fs::directory_iterator(out)) {
    ++levels;
    EXPECT_EQ(Read(e.path()), Read(Fixture("content/scenes/" + e.path().filename().string())))
        << e.path().filename();
  }
  // Without this count, a script that wrote nothing would pass, as the loop would have no files to
  // compare.
  EXPECT_EQ(levels, 6);
  fs::remove_all(out);
}

std::set<std::string> Options(const std::string& text) {
  std::set<std::string> out;
  // A letter must follow the two dashes, so a table rule such as "|-----|" yields nothing, while
  // "--frames 30" yields "--frames".
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    out.insert(it->str());
  }
  return out;
}

TEST(Docs, TheCommandLinePageListsWhatHelpShows) {
  const auto blocks = Blocks("docs/cli.md");
  ASSERT_FALSE(blocks.empty());
  auto help = RunGame({"--help"}, false);
  ASSERT_EQ(help.exitCode, 0);
  std::set<std::string> shown = Options(help.output);
  // Set equality works both ways: an option missing from the page fails, and so does one the help
  // no longer prints.
  EXPECT_EQ(Options(blocks[0].text), shown) << "the synopsis of docs/cli.md";
  // Every option is explained in the table too.
  std::istringstream page(Read(Fixture("docs/cli.md")));
  std::string table, line;
  while (std::getline(page, line)) {
    if (line.rfind("|", 0) == 0) table += line + "\n";
  }
  const std::set<std::string> explained = Options(table);
  for (const auto& o : shown) {
    if (o == "--help" || o == "--version" || o == "--verbose") continue;
    EXPECT_TRUE(explained.count(o)) << o << " is not in the table of docs/cli.md";
  }
}

TEST(Docs, TheInputScriptExampleRuns) {
  const auto plain = Of(Blocks("docs/cli.md"), "");
  ASSERT_EQ(plain.size(), 2u);
  const fs::path script =
      fs::temp_directory_path() / ("rungway-docs-input-" + std::to_string(::getpid()) + ".jsonl");
  std::ofstream(script) << plain[1].text;
  auto r = RunGame({"--headless", "--scene", "0", "--input", script.string(), "--frames", "300"});
  // Removed before the assertions, so a failing run leaves no script behind.
  fs::remove(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  bool running = false;
  for (const auto& e : r.Events("state")) running = running || e["state"] == "running";
  EXPECT_TRUE(running) << "the start button was pressed";
  const auto shown = r.Events("social_shown");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]["shown"], false);
  EXPECT_EQ(shown[1]["shown"], true);
}

}  // namespace
}  // namespace rw::test
