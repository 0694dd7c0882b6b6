// Applies the command-line choices to the services.
#include "engine/services/Services.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Localization.h"
#include "engine/services/SaveStore.h"

namespace rw {

// Localization is set up first, so texts work even when the save folder is refused and this
// returns false.
bool Services::Configure(const ServicesOptions& options, std::string* error) {
  Localization::SetContentDirectory(options.contentDirectory);
  if (options.language.empty())
    Localization::UseSystemLanguage();
  else
    Localization::SetLanguage(options.language);

  auto fail = [&](const std::string& why) {
    log::error("save folder: {}", why);
    if (error) *error = why;
    return false;
  };
  if (options.saveDirectory.empty()) {
    // Asking for the error also makes the store settle on its default folder, so a problem shows
    // here and not at the first save.
    if (const std::string& why = SaveStore::DirectoryError(); !why.empty()) return fail(why);
    return true;
  }
  const auto& dir = options.saveDirectory;
  SaveStore::SetDirectory(dir);
  std::error_code ec;
  // `status` follows links, so a link to a folder is accepted. An existing folder keeps its
  // permissions.
  const auto st = std::filesystem::status(dir, ec);
  if (std::filesystem::exists(st)) {
    if (!std::filesystem::is_directory(st)) return fail(dir.string() + " is not a folder");
    return true;
  }
  // MakePrivateFolder creates one level only: for "a/b/c" this makes "a/b", and "c" is then made
  // private. A failure here surfaces there.
  if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
  // The player's saves and logs are theirs alone.
  std::string why;
  if (!SaveStore::MakePrivateFolder(dir, why)) return fail(why);
  return true;
}

void Services::Shutdown() {
  Haptics::Shutdown();
  Analytics::Shutdown();
}

}  // namespace rw
