// Victory tests read the game's authored content and write nothing outside the temp folder.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/services/SaveStore.h"

namespace {
struct ContentRoot : ::testing::Environment {
  void SetUp() override {
    rw::Content::SetRoots({std::string(RW_SOURCE_DIR) + "/content"});
    rw::SaveStore::SetDirectory(std::filesystem::temp_directory_path() / "rungway-victory-tests");
  }
};
[[maybe_unused]] auto* const kEnv = ::testing::AddGlobalTestEnvironment(new ContentRoot);
}  // namespace
