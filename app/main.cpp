// The rungway executable: options, content, services, then the headless or windowed driver.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <SDL.h>

#include "app/Driver.h"
#include "app/Options.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"

namespace {

std::filesystem::path ExeDir(const char* argv0) {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) p = std::filesystem::absolute(argv0, ec);
  return p.parent_path();
}

// The authored content folder: the option, next to an installed binary, or the source tree.
std::filesystem::path FindContent(const rw::app::Options& o, const std::filesystem::path& exeDir) {
  if (!o.content.empty()) return o.content;
  for (auto p : {exeDir / "../share/rungway/content", exeDir / "content",
                 std::filesystem::path(RW_SOURCE_DIR) / "content"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(p / "build.json", ec))
      return std::filesystem::weakly_canonical(p, ec);
  }
  return "content";
}

}  // namespace

int main(int argc, char** argv) {
  rw::app::Options options;
  if (auto code = rw::app::ParseOptions(argc, argv, options)) return *code;
  rw::log::Init({}, options.verbose);
  // A headless run makes no sound unless asked to: keep OpenAL off the sound card.
  if (options.headless) setenv("ALSOFT_DRIVERS", "null", 0);

  const auto exeDir = ExeDir(argv[0]);
  std::vector<std::filesystem::path> roots{FindContent(options, exeDir)};
  // Generated content (synthesised sounds): installed beside the binary, or in the build tree.
  for (auto p :
       {exeDir / "../share/rungway/generated", std::filesystem::path(RW_BINARY_DIR) / "content"}) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) roots.push_back(p);
  }
  rw::Content::SetRoots(roots);
  return rw::app::Run(options);
}
