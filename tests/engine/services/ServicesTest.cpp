// Services set-up from the command line choices.
#include "engine/services/Services.h"

#include <gtest/gtest.h>

#include "engine/services/Localization.h"
#include "engine/services/SaveStore.h"
#include "tests/engine/services/ServicesTestSupport.h"

namespace rw {
namespace {

// Configures the services from one options struct and checks the effect through Localization and
// SaveStore, whose static state it changes. A second call names a file as the save folder and has
// to fail without touching that file or falling back to the earlier folder.
TEST(Services, ConfigureAppliesTheOptionsAndRefusesAFileAsTheSaveFolder) {
  test::ScratchDir dir;
  test::WriteFile(dir.Path() / "content/loc/en.json", R"({"k": "en"})");
  test::WriteFile(dir.Path() / "content/loc/de.json", R"({"k": "de"})");
  ServicesOptions options{dir.Path() / "content", dir.Path() / "saves/new", "de_CH"};
  ASSERT_TRUE(Services::Configure(options));
  EXPECT_EQ(Localization::Get("k"), "de");
  EXPECT_EQ(SaveStore::Directory(), dir.Path() / "saves/new");
  // Neither "saves" nor "new" existed, so Configure has to create the whole path.
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "saves/new"));
  EXPECT_TRUE(SaveStore::SetJson("k", 1));

  test::WriteFile(dir.Path() / "plain", "x");
  options.saveDirectory = dir.Path() / "plain";
  test::LogCapture log;
  EXPECT_FALSE(Services::Configure(options));
  EXPECT_FALSE(SaveStore::SetJson("k", 2));  // never written somewhere else instead
  EXPECT_EQ(test::ReadFile(dir.Path() / "plain"), "x");
  EXPECT_NE(log.Text().find("plain is not a folder"), std::string::npos) << log.Text();
  Services::Shutdown();
  // The language is shared by later tests and is still German here.
  Localization::SetLanguage("en");
}

}  // namespace
}  // namespace rw
