// soundgen: writes the game's sound set as WAV files into a folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/soundgen/Synth.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr,
                 "usage: soundgen OUTPUT_FOLDER\n  writes the game's sounds as WAV files\n");
    // `--help` alone makes argc 2 and exits 0; a missing or extra argument exits 2, distinct from
    // the 1 used for exceptions.
    return argc == 2 ? 0 : 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    std::filesystem::create_directories(folder);
    for (const auto& sound : rw::soundgen::SoundSet()) {
      // Each sound is rendered and written before the next, so an exception partway leaves the
      // earlier files in the folder.
      rw::soundgen::WriteWav(folder / sound.file, sound.make());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
