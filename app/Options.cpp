// Command-line parsing with CLI11; errors are one line on stderr and exit code 2.
#include "app/Options.h"

#include <iostream>

#include <CLI/CLI.hpp>

namespace rw::app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"Rungway: steer your toy down the track, grow its value, reach the tape."};
  cli.set_version_flag("--version", std::string("rungway ") + RW_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window, on a fixed time step");
  cli.add_option("--content", o.content, "Content folder")->check(CLI::ExistingDirectory);
  cli.add_option("--scene", o.scene, "Scene to start: build index, scene name or scene file");
  cli.add_option("--seed", o.seed, "Seed for the random source (reproducible runs)");
  cli.add_option("--dt", o.dt, "Headless time step in seconds")->check(CLI::Range(0.0001, 1.0));
  cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
  cli.add_option("--until", o.until,
                 "Stop after the first trace event: won, failed, ended, or an event name");
  cli.add_option("--input", o.input, "Input script (JSON lines)")->check(CLI::ExistingFile);
  cli.add_option("--trace", o.trace,
                 "Write the game-event trace (JSON lines) to FILE, or - for stdout");
  cli.add_option("--save-dir", o.saveDir, "Folder for saves, analytics and logs");
  cli.add_option("--language", o.language, "Language of the texts (default: from LANG, else en)");
  cli.add_option("--screenshot", o.screenshot, "Write the frame at --at seconds to this PNG file");
  cli.add_option("--at", o.at, "Game time in seconds for --screenshot")
      ->check(CLI::NonNegativeNumber);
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
  o.sizeGiven = width->count() > 0 || height->count() > 0;
  return std::nullopt;
}

}  // namespace rw::app
