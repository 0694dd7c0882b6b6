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
  // False (and logged) when the save folder is unusable; the services then still run, but saves
  // and analytics lines fail with their own errors.
  static bool Configure(const ServicesOptions& options);
  // Before SDL shuts down.
  static void Shutdown();
};

}  // namespace rw
