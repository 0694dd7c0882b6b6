// Localization: language choice, English fallback and missing keys.
#include "engine/services/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "tests/engine/services/ServicesTestSupport.h"

namespace rw {
namespace {

using test::ScratchDir;
using test::WriteFile;

// Checks how locale names become language codes, how texts are looked up with English as the
// fallback, and that the tables in the source tree are complete. The fixture writes two small
// tables into a scratch folder and points Localization at it, so those tests don't depend on real
// wording. Localization keeps its language as static state shared between tests, so the fixture
// returns to the fallback language after each one. The shipped tests read the real content folder
// instead, once as plain JSON and once through Localization.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "only_en" has no German text, for the per-key fallback, and "bad" is a number, for the value
    // that is not text.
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
    // The result is an optional: "EN" comes back in lower case, while a digit as in "e1" or a path
    // separator gives no code at all.
    const auto code = Localization::LanguageCode(c.name);
    if (c.code)
      EXPECT_EQ(code, c.code);
    else
      EXPECT_FALSE(code.has_value());
  }
}

TEST_F(LocalizationTest, FallsBackToEnglishPerKeyAndPerLanguage) {
  // Region and encoding are dropped, so "de_AT.UTF-8" selects the table de.json.
  ASSERT_TRUE(Localization::SetLanguage("de_AT.UTF-8"));
  EXPECT_EQ(Localization::Language(), "de");
  EXPECT_EQ(Localization::Get("hello"), "Hallo");
  EXPECT_EQ(Localization::Get("only_en"), "English only");

  // A well-formed code succeeds even without a table; false is returned for a name that yields no
  // code.
  ASSERT_TRUE(Localization::SetLanguage("fr"));  // no table at all
  EXPECT_EQ(Localization::Get("hello"), "Hello");

  // A refused name switches to English rather than keeping the "fr" set just before.
  EXPECT_FALSE(Localization::SetLanguage("../de"));
  EXPECT_EQ(Localization::Language(), "en");
  EXPECT_EQ(Localization::Get("hello"), "Hello");
}

TEST_F(LocalizationTest, TakesTheLanguageFromLangWithEnglishForTheCLocale) {
  const char* saved = std::getenv("LANG");
  // The text is copied because setenv may invalidate the pointer getenv returned; after this,
  // `saved` only tells whether LANG was set.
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
  // An unset LANG is removed again rather than left as an empty string, so later tests see the
  // environment they started with.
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
  // The key is searched with its quotes, and two lookups must leave a single message, so a text
  // asked for on every frame can't flood the log.
  EXPECT_EQ(log.Count("\"nowhere\""), 1u) << log.Text();
  // A value that is not text is reported with its place and treated as missing.
  EXPECT_EQ(Localization::Get("bad"), "");
  EXPECT_NE(log.Text().find("en.json: /bad: expected a string"), std::string::npos) << log.Text();
}

TEST_F(LocalizationTest, EnglishTextsAreShownInTheLanguageAndUnknownOnesKept) {
  ASSERT_TRUE(Localization::SetLanguage("de"));
  // The lookup runs from the English text to its key and on to the current table: "Hello" is the
  // text of "hello", which German gives as "Hallo".
  EXPECT_EQ(Localization::FromEnglish("Hello"), "Hallo");
  EXPECT_EQ(Localization::FromEnglish("English only"), "English only");  // no German text
  EXPECT_EQ(Localization::FromEnglish("$ 25"), "$ 25");                  // not a table text
  ASSERT_TRUE(Localization::SetLanguage("en"));
  EXPECT_EQ(Localization::FromEnglish("Hello"), "Hello");
}

// Every shipped table is complete: a key English has and another language lacks would show in
// English to that player.
TEST(LocalizationShipped, EveryTableHoldsEveryEnglishKeyAsText) {
  namespace fs = std::filesystem;
  const fs::path loc = fs::path(RW_SOURCE_DIR) / "content/loc";
  // With exceptions off, a missing or malformed file parses to a discarded value, which
  // is_object() then reports as a plain test failure.
  auto read = [](const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  };
  const nlohmann::json en = read(loc / "en.json");
  ASSERT_TRUE(en.is_object());
  std::vector<std::string> languages;
  // Each entry in the folder is taken for a table named by its stem, so de.json gives "de", and a
  // stray file here would fail the test.
  for (const auto& entry : fs::directory_iterator(loc)) {
    const std::string code = entry.path().stem().string();
    if (code == "en") continue;
    languages.push_back(code);
    const nlohmann::json table = read(entry.path());
    ASSERT_TRUE(table.is_object()) << entry.path();
    for (const auto& [key, text] : en.items()) {
      // This has to be an ASSERT: `table` is const, and operator[] on a const json with an absent
      // key is undefined behaviour.
      ASSERT_TRUE(table.contains(key)) << code << ".json lacks \"" << key << "\"";
      EXPECT_TRUE(table[key].is_string()) << code << ".json: /" << key;
      EXPECT_FALSE(table[key].get<std::string>().empty()) << code << ".json: /" << key;
    }
    // The reverse check finds misspelt keys and those left behind after English dropped them.
    for (const auto& [key, text] : table.items())
      EXPECT_TRUE(en.contains(key)) << code << ".json has \"" << key << "\" that English lacks";
  }
  // Directory order is unspecified, and binary_search needs a sorted range.
  std::sort(languages.begin(), languages.end());
  for (const char* needed : {"de", "es", "fr", "pt"})
    EXPECT_TRUE(std::binary_search(languages.begin(), languages.end(), needed)) << needed;
}

TEST(LocalizationShipped, EnglishTableHoldsOnlyTexts) {
  // The capture starts before the folder is set, so messages from loading the table are caught as
  // well.
  test::LogCapture log;
  Localization::SetContentDirectory(std::string(RW_SOURCE_DIR) + "/content");
  Localization::SetLanguage("en");
  EXPECT_EQ(Localization::Get("fail_water"), "Slow Down!\nYou Don't Have a Ring!");
  EXPECT_EQ(log.Text().find("localization"), std::string::npos) << log.Text();
}

}  // namespace
}  // namespace rw
