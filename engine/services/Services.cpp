// Applies the command-line choices to the services.
#include "engine/services/Services.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Localization.h"
#include "engine/services/SaveStore.h"

namespace rw {

bool Services::Configure(const ServicesOptions& options) {
  Localization::SetContentDirectory(options.contentDirectory);
  if (options.language.empty())
    Localization::UseSystemLanguage();
  else
    Localization::SetLanguage(options.language);

  if (options.saveDirectory.empty()) return true;
  std::error_code ec;
  const bool exists = std::filesystem::exists(options.saveDirectory, ec);
  if (exists && !std::filesystem::is_directory(options.saveDirectory, ec)) {
    log::error("save folder {} is not a folder", options.saveDirectory.string());
    SaveStore::SetDirectory(options.saveDirectory);
    return false;
  }
  SaveStore::SetDirectory(options.saveDirectory);
  if (!exists && !std::filesystem::create_directories(options.saveDirectory, ec) && ec) {
    log::error("save folder {} cannot be created: {}", options.saveDirectory.string(),
               ec.message());
    return false;
  }
  return true;
}

void Services::Shutdown() {
  Haptics::Shutdown();
  Analytics::Shutdown();
}

}  // namespace rw
