// Where tests leave the pictures they make for a person to look at: a folder of their own under
// the system's temporary folder (or RW_TEST_OUTPUT), never the source or build tree.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace rw::test {

inline std::filesystem::path OutputDir() {
  static const std::filesystem::path dir = [] {
    const char* chosen = std::getenv("RW_TEST_OUTPUT");
    std::filesystem::path d = chosen && *chosen
                                  ? std::filesystem::path(chosen)
                                  : std::filesystem::temp_directory_path() / "rungway-test-output";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline std::string OutputPath(const std::string& name) {
  return (OutputDir() / name).string();
}

}  // namespace rw::test
