// One place for the drivers to set up and close the platform services from the command line.
#pragma once

#include <filesystem>
#include <string>

namespace rw {

struct ServicesOptions {
  std::filesystem::path contentDirectory = "content";
  // Empty: SDL's per-user preference folder.
  std::filesystem::path saveDirectory;
  // Empty: from LANG.
  std::string language;
};

class Services {
 public:
  // False (and logged, with the reason in `error`) when the save folder is unusable: a file, a
  // folder that cannot be made, or no private default folder. The services then still run, but
  // saves and analytics lines fail with their own errors; the game refuses to start.
  static bool Configure(const ServicesOptions& options, std::string* error = nullptr);
  // Before SDL shuts down.
  static void Shutdown();
};

}  // namespace rw
