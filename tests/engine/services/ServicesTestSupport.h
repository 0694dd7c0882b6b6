// Shared helpers for the service tests: a scratch folder, trace and log capture.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

namespace rw::test {

// A fresh folder under the system temp folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    // With the process id, the counter keeps folders apart both within a run and between test
    // programs running at once.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("rw_services_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A crashed earlier run with the same process id may have left files here.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    // The overload with an error code doesn't throw; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the folder while the original still uses it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives an empty string, so comparing with "" doesn't prove that the
  // file exists.
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the content can be read as soon as
  // the function returns.
  std::ofstream(path, std::ios::binary) << text;
}

// Records every trace event while alive.
class TraceCapture {
 public:
  struct Event {
    std::string name;
    nlohmann::json fields;
  };
  TraceCapture()
      : id_(Trace::AddListener([this](std::string_view name, const nlohmann::json& fields) {
          events_.push_back({std::string(name), fields});
        })) {}
  ~TraceCapture() { Trace::RemoveListener(id_); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // Returns copies in the order recorded, so a result stays valid while more events arrive.
  std::vector<Event> Named(const std::string& name) const {
    std::vector<Event> found;
    for (const auto& e : events_)
      if (e.name == name) found.push_back(e);
    return found;
  }

 private:
  int id_;
  std::vector<Event> events_;
};

// Sends the default logger's output to a string while alive.
class LogCapture {
 public:
  LogCapture() : previous_(spdlog::default_logger()) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_);
    auto logger = std::make_shared<spdlog::logger>("capture", sink);
    // Without this, messages below the default info level would be missed.
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  // The old logger is back before the members are destroyed, so the default logger can't write to
  // a dead stream.
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const { return stream_.str(); }
  size_t Count(const std::string& needle) const {
    const std::string text = Text();
    size_t count = 0;
    // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      ++count;
    return count;
  }

 private:
  std::ostringstream stream_;
  std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace rw::test
