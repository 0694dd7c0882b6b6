// Command-line parsing with CLI11; errors are one line on stderr and exit code 2.
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

namespace rw::app {
namespace {

// CLI11's range checks let NaN through (every comparison with it is false): each number must
// first be finite.
CLI::Validator FiniteIn(double lo, double hi) {
  // The lambda copies both limits because the validator is kept and run during parsing, after this
  // call has returned. An empty string accepts the value; any other text is the error message.
  return CLI::Validator(
      [lo, hi](std::string& s) -> std::string {
        double v = 0;
        if (!CLI::detail::lexical_cast(s, v) || !std::isfinite(v))
          return "expected a finite number, got " + s;
        // Both ends are allowed: with 0.0001 to 1, the value 1 passes and 1.5 is refused.
        if (v < lo || v > hi)
          return "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                 ", got " + s;
        return {};
      },
      "FINITE");
}

// A count or seed in plain digits that fits its type. strtoull would read "-1" as the largest
// value and CLI11's own messages for these are confusing.
template <class T>
CLI::Validator WholeNumber(T lo) {
  return CLI::Validator(
      [lo](std::string& s) -> std::string {
        T v{};
        // from_chars stops at the first character it cannot use, so "12x" yields 12 with end at
        // the x. Comparing end with the end of the text catches such leftovers.
        const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The empty test comes before s[0] is read. The sign needs its own test because a signed T
        // would parse "-5" without an error.
        if (s.empty() || err == std::errc::invalid_argument || end != s.data() + s.size() ||
            s[0] == '-' || s[0] == '+') {
          return "expected a whole number from " + std::to_string(lo) + ", got " + s;
        }
        // An overflow leaves v at 0 but moves end past all the digits, so 99999999999999999999
        // gets through the test above and is caught here by err. With lo at 1, a plain "0" is
        // caught by v < lo.
        if (err == std::errc::result_out_of_range || v < lo) {
          return "expected a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(std::numeric_limits<T>::max()) + ", got " + s;
        }
        return {};
      },
      "COUNT");
}

// An input script is read whole: it must be a regular file (not /dev/zero or a pipe) of a
// bounded size.
CLI::Validator ScriptFile() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        // The error_code overloads report failures as a value instead of throwing. status follows
        // symbolic links, so a link to a regular file is accepted.
        std::error_code ec;
        const auto status = std::filesystem::status(s, ec);
        if (ec || !std::filesystem::exists(status)) return "no such file: " + s;
        if (!std::filesystem::is_regular_file(status)) return "not a regular file: " + s;
        // On failure file_size returns the largest value of its type, so a file whose size cannot
        // be read is refused as well. A file of exactly the limit passes.
        if (std::filesystem::file_size(s, ec) > kMaxInputScriptBytes) {
          // Shifting right by 20 turns bytes into megabytes: 16 << 20 prints as 16.
          return s + " is larger than " + std::to_string(kMaxInputScriptBytes >> 20) + " MB";
        }
        return {};
      },
      "FILE");
}

}  // namespace

// Each option is bound to a field of o, so an option that is not given keeps the default set in
// Options.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"Rungway: steer your toy down the track, grow its value, reach the tape."};
  cli.set_version_flag("--version", std::string("rungway ") + RW_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window, on a fixed time step");
  cli.add_option("--content", o.content, "Content folder")->check(CLI::ExistingDirectory);
  cli.add_option("--scene", o.scene, "Scene to start: build index, scene name or scene file");
  // The field is optional, so --seed 0 still seeds the random source, while leaving the option out
  // does not.
  cli.add_option("--seed", o.seed, "Seed for the random source (reproducible runs)")
      ->check(WholeNumber<unsigned long long>(0));
  cli.add_option("--dt", o.dt, "Headless time step in seconds")->check(FiniteIn(0.0001, 1.0));
  // The lower limit of 1 keeps the default of -1, which means no cap, from being typed in.
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(WholeNumber<long long>(1));
  cli.add_option("--until", o.until,
                 "Stop after the first trace event: won, failed, ended, or an event name");
  cli.add_option("--input", o.input, "Input script (JSON lines)")->check(ScriptFile());
  cli.add_option("--trace", o.trace,
                 "Write the game-event trace (JSON lines) to FILE, or - for stdout");
  cli.add_option("--save-dir", o.saveDir, "Folder for saves, analytics and logs");
  cli.add_option("--language", o.language, "Language of the texts (default: from LANG, else en)");
  cli.add_option("--screenshot", o.screenshot, "Write the frame at --at seconds to this PNG file");
  cli.add_option("--at", o.at, "Game time in seconds for --screenshot")
      ->check(FiniteIn(0, kMaxRunSeconds));
  // The option pointers are kept so that their counts can be read after parsing.
  auto* width = cli.add_option("--width", o.width, "Window width")->check(CLI::Range(90, 8192));
  auto* height =
      cli.add_option("--height", o.height, "Window height")->check(CLI::Range(160, 8192));
  cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
  cli.add_flag("--mute", o.mute, "No sound for this run (the saved sound setting is kept)");
  cli.add_flag("--reset-progress", o.resetProgress,
               "Start afresh: clear the saved levels, coins and settings");
  cli.add_flag("--verbose", o.verbose, "Log more to stderr");
  cli.add_option("--simulate-device", o.simulateDevice,
                 "Development mode: simulate a device's safe area");
  // The match is case-sensitive: "low" is refused.
  cli.add_option("--quality", o.quality,
                 "Graphics quality, as if the player chose it (automatic quality stays off)")
      ->check(CLI::IsMember({"Low", "Medium", "High", "Ultra"}));
  // The help and version exceptions derive from ParseError, so they must be caught first;
  // otherwise --help would end as an error with code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::string msg = e.what();
    std::cerr << "rungway: " << msg << " (see --help)\n";
    return 2;
  }
  // One of the two is enough: --width 800 alone opens at 800 by the default 960, and the saved
  // width and height are both ignored.
  o.sizeGiven = width->count() > 0 || height->count() > 0;
  return std::nullopt;
}

}  // namespace rw::app
