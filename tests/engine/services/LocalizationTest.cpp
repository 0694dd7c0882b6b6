// Localization: language choice, English fallback and missing keys.
#include "engine/services/Localization.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/engine/services/ServicesTestSupport.h"

namespace rw {
namespace {

using test::ScratchDir;
using test::WriteFile;

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_.Path() / "loc/en.json",
              R"({"hello": "Hello", "only_en": "English only", "bad": 3})");
    WriteFile(dir_.Path() / "loc/de.json", R"({"hello": "Hallo"})");
    Localization::SetContentDirectory(dir_.Path());
  }
  void TearDown() override { Localization::SetLanguage(Localization::kFallbackLanguage); }

  ScratchDir dir_;
};

TEST(LocalizationCode, ReadsTheLanguageOfALocaleNameAndRefusesAnythingElse) {
  const struct {
    const char* name;
    const char* code;  // nullptr: refused
  } cases[] = {
      {"de", "de"},         {"de_DE.UTF-8", "de"}, {"pt-BR", "pt"}, {"EN", "en"},
      {"sr@latin", "sr"},   {"C", nullptr},        {"", nullptr},   {"../../etc/passwd", nullptr},
      {"de/../x", nullptr}, {"e1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto code = Localization::LanguageCode(c.name);
    if (c.code)
      EXPECT_EQ(code, c.code);
    else
      EXPECT_FALSE(code.has_value());
  }
}

TEST_F(LocalizationTest, FallsBackToEnglishPerKeyAndPerLanguage) {
  ASSERT_TRUE(Localization::SetLanguage("de_AT.UTF-8"));
  EXPECT_EQ(Localization::Language(), "de");
  EXPECT_EQ(Localization::Get("hello"), "Hallo");
  EXPECT_EQ(Localization::Get("only_en"), "English only");

  ASSERT_TRUE(Localization::SetLanguage("fr"));  // no table at all
  EXPECT_EQ(Localization::Get("hello"), "Hello");

  EXPECT_FALSE(Localization::SetLanguage("../de"));
  EXPECT_EQ(Localization::Language(), "en");
  EXPECT_EQ(Localization::Get("hello"), "Hello");
}

TEST_F(LocalizationTest, TakesTheLanguageFromLangWithEnglishForTheCLocale) {
  const char* saved = std::getenv("LANG");
  const std::string previous = saved ? saved : "";
  const struct {
    const char* lang;
    const char* language;
  } cases[] = {{"de_DE.UTF-8", "de"}, {"C.UTF-8", "en"}, {"POSIX", "en"}, {"", "en"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    ::setenv("LANG", c.lang, 1);
    Localization::UseSystemLanguage();
    EXPECT_EQ(Localization::Language(), c.language);
  }
  if (saved)
    ::setenv("LANG", previous.c_str(), 1);
  else
    ::unsetenv("LANG");
  EXPECT_EQ(Localization::Get("hello"), "Hello");
}

TEST_F(LocalizationTest, AMissingKeyIsEmptyAndLoggedOnce) {
  test::LogCapture log;
  EXPECT_EQ(Localization::Get("nowhere"), "");
  EXPECT_EQ(Localization::Get("nowhere"), "");
  EXPECT_EQ(log.Count("\"nowhere\""), 1u) << log.Text();
  // A value that is not text is reported with its place and treated as missing.
  EXPECT_EQ(Localization::Get("bad"), "");
  EXPECT_NE(log.Text().find("en.json: /bad: expected a string"), std::string::npos) << log.Text();
}

TEST(LocalizationShipped, EnglishTableHoldsOnlyTexts) {
  test::LogCapture log;
  Localization::SetContentDirectory(std::string(RW_SOURCE_DIR) + "/content");
  Localization::SetLanguage("en");
  EXPECT_EQ(Localization::Get("fail_water"), "Slow Down!\nYou Don't Have a Ring!");
  EXPECT_EQ(log.Text().find("localization"), std::string::npos) << log.Text();
}

}  // namespace
}  // namespace rw
