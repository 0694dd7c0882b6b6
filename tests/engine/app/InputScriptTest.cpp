// Input script parsing and replay order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/InputScript.h"

namespace rw {
namespace {

// Feeds small JSON-lines scripts through the input script parser, then checks what is replayed and
// what is refused. Parse works on text and a display name, and Dispatch hands over the events due
// by a given time, so one script is drained by successive calls with growing times. The other
// tests expect a std::runtime_error whose message starts with the script's name, plus the line
// number where a line is at fault.
TEST(InputScript, ParsesEveryKindAndReplaysInTimeOrder) {
  auto s = InputScript::Parse(
      "# a comment\n"
      "{\"t\":0.6,\"pointer\":\"move\",\"x\":600,\"y\":1500}\n"
      "{\"t\":0.5,\"pointer\":\"down\",\"x\":540,\"y\":1500}\n"
      "\n"
      "{\"t\":2.0,\"pointer\":\"up\"}\n"
      "{\"t\":0.1,\"press\":\"startBtn\"}\n"
      "{\"t\":3,\"app\":\"hide\"}\n",
      "s.jsonl");
  std::vector<ScriptEvent::Kind> kinds;
  // Only the events at 0.1 and 0.5 are due by 0.55; they arrive sorted although the script lists
  // 0.6 first.
  s.Dispatch(0.55, [&](const ScriptEvent& e) { kinds.push_back(e.kind); });
  EXPECT_EQ(kinds, (std::vector<ScriptEvent::Kind>{ScriptEvent::Kind::Press,
                                                   ScriptEvent::Kind::PointerDown}));
  // Appends to the same vector, so a total of 5 (2 + 3) also shows that the first two are not
  // delivered again.
  s.Dispatch(10, [&](const ScriptEvent& e) { kinds.push_back(e.kind); });
  EXPECT_EQ(kinds.size(), 5u);
  EXPECT_TRUE(s.Finished());
}

TEST(InputScript, MalformedLinesNameFileAndLine) {
  const struct {
    // A std::string with an explicit length, because a plain C string would end at the NUL in the
    // first case.
    std::string line;
    const char* message;
  } cases[] = {
      {std::string("{\"t\":1,\"app\":\"hide\"}\0{\"t\":", 25), "a NUL byte"},
      {"not json", "not a JSON line"},
      {"{\"pointer\":\"down\",\"x\":1,\"y\":1}", "missing number \"t\""},
      {"{\"t\":1,\"pointer\":\"down\",\"x\":1}", "missing \"y\""},
      {"{\"t\":1,\"pointer\":\"down\",\"x\":1,\"y\":1,\"z\":3}", "unknown field \"z\""},
      {"{\"t\":1,\"press\":\"a\",\"app\":\"hide\"}", "exactly one of"},
      {"{\"t\":-1,\"app\":\"hide\"}", "\"t\" must be"},
      {"{\"t\":1,\"app\":\"sleep\"}", "\"hide\", \"show\" or \"blur\""},
      {"{\"t\":1,\"key\":\"f5\"}", "\"key\" must be \"escape\""},
      {"{\"t\":1,\"key\":\"p\",\"press\":\"a\"}", "exactly one of"},
  };
  for (const auto& c : cases) {
    try {
      InputScript::Parse(std::string("{\"t\":0,\"app\":\"show\"}\n") + c.line + "\n", "in.jsonl");
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("in.jsonl:2: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(InputScript, OnlyARegularFileOfBoundedSizeIsRead) {
  const auto big = std::filesystem::temp_directory_path() /
                   ("rungway-big-" + std::to_string(::getpid()) + ".jsonl");
  std::ofstream(big).put('\n');
  std::filesystem::resize_file(big, InputScript::kMaxBytes + 1);  // sparse: costs no disk
  // One path is an endless device, the other a regular file a single byte over the limit.
  for (const std::string& path : {std::string("/dev/zero"), big.string()}) {
    try {
      InputScript::Load(path);
      ADD_FAILURE() << "read " << path;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ": the input script", 0), 0u) << e.what();
    }
  }
  std::filesystem::remove(big);
}

}  // namespace
}  // namespace rw
