// Analytics: progression events as JSON lines beside the save file, and in the trace.
#include "engine/services/Analytics.h"

#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/services/SaveStore.h"
#include "tests/engine/services/ServicesTestSupport.h"

namespace rw {
namespace {

using nlohmann::json;

// Runs Analytics against a real file in a scratch directory, then reads the file back and checks
// the same events in the captured trace. ReadLines parses line by line, so an event spilling over
// a line break shows up as a failure.
std::vector<json> ReadLines(const std::filesystem::path& file) {
  std::istringstream in(test::ReadFile(file));
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) {
    // With exceptions turned off, a bad line comes back as a discarded value and can be reported
    // with its text.
    json parsed = json::parse(line, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << line;
    lines.push_back(parsed);
  }
  return lines;
}

TEST(Analytics, AppendsOneParsableLinePerEventAndTracesIt) {
  test::ScratchDir dir;
  // Must precede Initialize, as the log's path follows the save directory.
  SaveStore::SetDirectory(dir.Path());
  const auto file = dir.Path() / Analytics::kFileName;
  // An existing line shows that logging appends: one old line plus three new ones make four.
  test::WriteFile(file, R"({"event":"progression","status":"start","name":"earlier run"})"
                        "\n");
  Analytics::Initialize();
  EXPECT_EQ(Analytics::FilePath(), file);

  test::TraceCapture trace;
  // The quote and newline must be escaped to stay on one line, and \xff is not valid UTF-8.
  const std::string oddName = "Level \"2\"\n\xff";
  Analytics::ProgressionEvent(ProgressionStatus::Start, "level_01");
  Analytics::ProgressionEvent(ProgressionStatus::Fail, "level_01");
  Analytics::ProgressionEvent(ProgressionStatus::Complete, oddName);

  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].at("name"), "earlier run");
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  const char* statuses[] = {"start", "fail", "complete"};
  for (int i = 0; i < 3; ++i) {
    const json& line = lines[i + 1];
    EXPECT_EQ(line.at("event"), "progression");
    EXPECT_EQ(line.at("status"), statuses[i]);
    EXPECT_TRUE(std::regex_match(line.at("time").get<std::string>(), iso)) << line;
  }
  EXPECT_EQ(lines[1].at("name"), "level_01");
  EXPECT_EQ(lines[3].at("name"), "Level \"2\"\n\xEF\xBF\xBD");  // the stray byte replaced

  const auto events = trace.Named("analytics");
  ASSERT_EQ(events.size(), 3u);
  // Exact equality, so the trace event carries no time field.
  EXPECT_EQ(events[1].fields, (json{{"status", "fail"}, {"name", "level_01"}}));
  Analytics::Shutdown();
}

}  // namespace
}  // namespace rw
