// Runs the real rungway binary for end-to-end tests and reads its output and trace.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rw::test {

// Launches the game binary through the shell and hands back what the run left behind. RunGame
// builds a quoted command line, reads the merged output until the process ends, then parses the
// trace file into JSON events kept in file order. Tests check the exit code first and then pick
// events by name from the trace.
struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
  std::vector<nlohmann::json> trace;
  std::vector<nlohmann::json> Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (auto& e : trace) {
      if (e.value("event", "") == name) out.push_back(e);
    }
    return out;
  }
};

inline std::string GameBinary() { return std::string(RW_BINARY_DIR) + "/app/rungway"; }

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // A single quote can't be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and reopens: it's becomes 'it'\''s'.
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

// Runs the game with the given arguments; a trace file is added and parsed.
inline GameRun RunGame(const std::vector<std::string>& args, bool withTrace = true) {
  GameRun run;
  static int counter = 0;
  // The process id separates test processes running in parallel, and the counter separates runs
  // within one process.
  const auto dir = std::filesystem::temp_directory_path() / ("rungway-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  const auto tracePath = dir / "trace.jsonl";
  std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + Quote(GameBinary());
  for (auto& a : args) cmd += " " + Quote(a);
  bool hasSaveDir = false;
  for (auto& a : args) hasSaveDir = hasSaveDir || a == "--save-dir";
  // Without a folder of the caller's own, each run gets an empty save folder, so no progress
  // carries over between launches.
  if (!hasSaveDir) cmd += " --save-dir " + Quote((dir / "save").string());
  if (withTrace) cmd += " --trace " + Quote(tracePath.string());
  cmd += " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) run.output.append(buf.data(), n);
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(tracePath);
  std::string line;
  // With no trace file the stream fails to open and the trace stays empty.
  while (std::getline(in, line)) {
    if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return run;
}

inline std::string Fixture(const std::string& rel) { return std::string(RW_SOURCE_DIR) + "/" + rel; }

}  // namespace rw::test
