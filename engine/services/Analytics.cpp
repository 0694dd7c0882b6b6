// Appends progression events to the analytics file and the trace.
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/SaveStore.h"
#include "engine/services/Storage.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Records progression events as JSON lines in a file and mirrors each one to the trace. An event
// has its name made valid UTF-8, is stamped with the time, appended to the file and then emitted.
// The target path and the initialised flag live in one shared state, set by initialisation and
// cleared by shutdown. File errors are logged and not returned, so the trace event goes out even
// when the write failed.
struct AnalyticsState {
  bool initialized = false;
  fs::path file;
};

AnalyticsState& State() {
  static AnalyticsState s;
  return s;
}

// UTC, ISO 8601 with milliseconds.
std::string TimeStamp() {
  // Seconds and milliseconds come from the same reading, so they cannot disagree across a second
  // boundary.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
  return std::string(text) + fraction;
}

// Scene names come from content; bytes that are not UTF-8 would make the JSON unwritable.
std::string ValidUtf8(std::string_view text) {
  // Dumping with `replace` turns invalid bytes into U+FFFD, and parsing the result gives back a
  // plain string. The plain dump in Append is strict and would throw on such bytes.
  const std::string quoted =
      json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
  return json::parse(quoted).get<std::string>();
}

void Append(const json& line) {
  const fs::path& file = State().file;
  std::error_code ec;
  // The error code is ignored on purpose: if the folder is still missing, the open below fails and
  // is logged.
  fs::create_directories(file.parent_path(), ec);
  // A link planted in the data folder is not followed: the line would land in someone's file.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "ab");
  if (!out) {
    // A successful fdopen hands the descriptor to the stream, and fclose closes it; only when
    // fdopen fails must it be closed by hand.
    if (fd >= 0) ::close(fd);
    log::error("analytics: cannot append to {}: {}", file.string(), std::strerror(errno));
    return;
  }
  const std::string text = line.dump() + "\n";
  const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fclose comes first in the condition so that it runs even after a short write. It also flushes
  // the buffer, so a full disk may only show up here.
  if (std::fclose(out) != 0 || !ok) {
    log::error("analytics: writing {} failed: {}", file.string(), std::strerror(errno));
    return;
  }
  storage::Persist();
}

}  // namespace

void Analytics::Initialize() {
  AnalyticsState& s = State();
  s.file = SaveStore::Directory() / kFileName;
  s.initialized = true;
  log::info("analytics: recording to {}", s.file.string());
}

bool Analytics::IsInitialized() {
  return State().initialized;
}

std::filesystem::path Analytics::FilePath() {
  // Before initialisation this is the path that Initialize would choose now; afterwards it stays
  // fixed even if the save folder changes.
  return State().initialized ? State().file : SaveStore::Directory() / kFileName;
}

const char* Analytics::StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Fail:
      return "fail";
    case ProgressionStatus::Complete:
      return "complete";
  }
  return "unknown";
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
  if (!IsInitialized()) {
    log::warn("analytics: event before initialisation; initialising now");
    Initialize();
  }
  const std::string cleanName = ValidUtf8(name);
  const char* statusName = StatusName(status);
  Append({{"time", TimeStamp()},
          {"event", "progression"},
          {"status", statusName},
          {"name", cleanName}});
  Trace::Emit("analytics", {{"status", statusName}, {"name", cleanName}});
}

void Analytics::Shutdown() {
  State().initialized = false;
  State().file.clear();
}

}  // namespace rw
