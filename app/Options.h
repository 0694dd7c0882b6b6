// The command line of the rungway executable.
#pragma once

#include <optional>
#include <string>

namespace rw::app {

// An input script is read whole into memory.
inline constexpr unsigned long long kMaxInputScriptBytes = 16ull << 20;
// The longest game time an option may name (about eleven days).
inline constexpr double kMaxRunSeconds = 1e6;

struct Options {
  bool headless = false;
  std::string content;  // empty: found next to the executable or in the source tree
  std::string scene;    // build index, scene name, or scene file path
  std::optional<unsigned long long> seed;
  double dt = 1.0 / 60.0;
  long long frames = -1;  // -1: no cap (headless runs default to 3600)
  std::string until;      // won | failed | ended | any trace event name
  std::string input;
  std::string trace;
  std::string saveDir;
  std::string language;
  std::string screenshot;
  double at = 0;
  int width = 540;
  int height = 960;
  bool sizeGiven = false;  // --width or --height: wins over the size the player left
  bool fullscreen = false;
  bool mute = false;
  bool resetProgress = false;
  bool verbose = false;
  std::string simulateDevice;
  // Empty: the game's own level, which automatic quality may step down.
  std::string quality;
};

// Parses argv. Returns an exit code to stop with (0 after --help/--version, 2 for a bad
// option), or nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace rw::app
