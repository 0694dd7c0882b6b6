// Price, count, timer and localized text formatting.
#include "game/utils/TextUtils.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/services/Localization.h"

namespace rw::game {
namespace {

// Pins the exact strings TextUtils returns for shortened numbers, grouped integers,
// minute-and-second times, floats and localized lookups. The table tests build rows of call text,
// result and expected string; the formatters run while the table is being built, and ExpectAll
// compares the stored results afterwards. The last test writes a small language file to a
// temporary directory, points the shared Localization state at it and reads texts back through
// TextUtils, so its setup steps must stay in order.
struct Case {
  const char* call;
  std::string actual;
  const char* expected;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row. All rows
// fail at the same source line, so the streamed call text is what tells them apart.
void ExpectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.call;
}

// The three formatters differ on the same input: 2.5 million is "2.5M" from Parse but "3M" from
// ParseNoFraction, which still keeps one decimal for thousands. Negative values are never
// shortened in these rows. The suffix follows the value before rounding, so 999.6 gives "1000",
// not "1.0K".
TEST(TextUtils, AbbreviatedNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  ExpectAll({
      {"Parse(999)", TextUtils::Parse(999), "999"},
      {"Parse(1000)", TextUtils::Parse(1000), "1.0K"},
      // 999.999 rounds up and keeps its K.
      {"Parse(999999)", TextUtils::Parse(999'999), "1000.0K"},
      {"Parse(-5000)", TextUtils::Parse(-5000), "-5000"},
      {"Parse(2.5M)", TextUtils::Parse(2'500'000), "2.5M"},
      {"Parse(1B)", TextUtils::Parse(1'000'000'000), "1.0B"},
      {"Parse(1.5T)", TextUtils::Parse(1'500'000'000'000), "1.5T"},
      {"Parse(max)", TextUtils::Parse(std::numeric_limits<std::int64_t>::max()),
       "9223372036854775807"},
      {"Parse(max-1)", TextUtils::Parse(std::numeric_limits<std::int64_t>::max() - 1),
       "9223372.0T"},
      {"ParseNoFraction(999)", TextUtils::ParseNoFraction(999), "999"},
      {"ParseNoFraction(1550)", TextUtils::ParseNoFraction(1550), "1.6K"},
      {"ParseNoFraction(2.5M)", TextUtils::ParseNoFraction(2'500'000), "3M"},
      {"ParseNoFraction(1e9)", TextUtils::ParseNoFraction(1'000'000'000), "1000000000"},
      {"ParseNoFraction(-5000)", TextUtils::ParseNoFraction(-5000), "-5000"},
      {"ParseFraction(999.6)", TextUtils::ParseFraction(999.6f), "1000"},
      {"ParseFraction(1550)", TextUtils::ParseFraction(1550.0f), "1.6K"},
      {"ParseFraction(-2000)", TextUtils::ParseFraction(-2000.0f), "-2000"},
      {"ParseFraction(0)", TextUtils::ParseFraction(0.0f), "0"},
      {"ParseFraction(65)", TextUtils::ParseFraction(65.0f), "65"},
      {"ParseFraction(2.5)", TextUtils::ParseFraction(2.5f), "3"},
      {"ParseFraction(-0.4)", TextUtils::ParseFraction(-0.4f), "0"},
      {"ParseFraction(1.55M)", TextUtils::ParseFraction(1'550'000.0f), "1.6M"},
      {"ParseFraction(1.5e9)", TextUtils::ParseFraction(1.5e9f), "1.5E+09"},
      {"ParseFraction(NaN)", TextUtils::ParseFraction(nan), "NaN"},
      {"ParseFraction(inf)", TextUtils::ParseFraction(inf), "Infinity"},
      {"ParseFraction(-inf)", TextUtils::ParseFraction(-inf), "-Infinity"},
  });
}

// Minutes do not roll over into hours: 3725 is 62 * 60 + 5, hence "62:05". For -65 both parts
// carry the sign, -1 and -5. The smallest int32 is included because its magnitude, 2147483648,
// does not fit in an int32.
TEST(TextUtils, GroupsAndTimes) {
  ExpectAll({
      {"Comma(-1234)", TextUtils::Comma(-1234), "-1,234"},
      {"Comma(0)", TextUtils::Comma(0), "0"},
      {"Comma(999)", TextUtils::Comma(999), "999"},
      {"Comma(1234567)", TextUtils::Comma(1'234'567), "1,234,567"},
      {"Comma(min)", TextUtils::Comma(std::numeric_limits<std::int32_t>::min()), "-2,147,483,648"},
      {"SecToTime(65)", TextUtils::SecToTime(65), "1:05"},
      {"SecToTime(600)", TextUtils::SecToTime(600), "10:00"},
      {"SecToTime(3725)", TextUtils::SecToTime(3725), "62:05"},
      {"SecToTime(-65)", TextUtils::SecToTime(-65), "-1:-05"},
      {"SecToTime(0)", TextUtils::SecToTime(0), "0:00"},
  });
}

// The 7-significant-digit step and the halves-away rounding, where a plain printf would differ.
TEST(TextUtils, FloatDigitsAreCutToSevenThenRoundedAwayFromZero) {
  // 1.55f becomes 1.550000 at seven digits and only then rounds to 1.6; rounding the stored value
  // directly would give 1.5. The literal 9999999.5f is already 10000000 as a float, since
  // neighbouring floats there are 1 apart.
  ExpectAll({
      {"FixedText(1.55, 1)", TextUtils::FixedText(1.55f, 1), "1.6"},  // 1.5499999523...
      {"FixedText(0.45, 1)", TextUtils::FixedText(0.45f, 1), "0.5"},  // 0.4499999880...
      {"FixedText(-0.45, 1)", TextUtils::FixedText(-0.45f, 1), "-0.5"},
      {"FixedText(0.04, 1)", TextUtils::FixedText(0.04f, 1), "0.0"},
      {"FixedText(9.96, 1)", TextUtils::FixedText(9.96f, 1), "10.0"},
      {"FixedText(123456789, 1)", TextUtils::FixedText(123456789.0f, 1), "123456800.0"},
      {"FloatText(10000005)", TextUtils::FloatText(10000005.0f), "1.000001E+07"},  // exact tie
      {"FloatText(1234567)", TextUtils::FloatText(1234567.0f), "1234567"},
      {"FloatText(9999999.5)", TextUtils::FloatText(9999999.5f), "1E+07"},
      {"FloatText(123.456)", TextUtils::FloatText(123.456f), "123.456"},
      {"FloatText(0.0001)", TextUtils::FloatText(0.0001f), "0.0001"},
      {"FloatText(0.00001)", TextUtils::FloatText(0.00001f), "1E-05"},
      {"FloatText(-0)", TextUtils::FloatText(-0.0f), "0"},
      {"FloatText(max)", TextUtils::FloatText(std::numeric_limits<float>::max()), "3.402823E+38"},
      {"FloatText(denorm)", TextUtils::FloatText(std::numeric_limits<float>::denorm_min()),
       "1.401298E-45"},
  });
}

TEST(TextUtils, LocalizedTextsAndUpperCase) {
  auto dir = std::filesystem::temp_directory_path() / "rw_textutils_loc";
  std::filesystem::create_directories(dir / "loc");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Localization is pointed at it.
  std::ofstream(dir / "loc" / "en.json")
      << R"({"greeting": "Straße é ω д ok", "start": "Tap to start"})";
  Localization::SetContentDirectory(dir);
  Localization::SetLanguage("en");

  EXPECT_EQ(TextUtils::Loc("start"), "Tap to start");
  EXPECT_EQ(TextUtils::LocUpper("start"), "TAP TO START");
  // Accented Latin, Greek and Cyrillic letters change case, but ß stays as it is rather than
  // growing into two letters.
  EXPECT_EQ(TextUtils::LocUpper("greeting"), "STRAßE É Ω Д OK");
  // An unknown key yields an empty text, not the key itself.
  EXPECT_EQ(TextUtils::LocUpper("no such key"), "");
  // Bytes that are not UTF-8 pass through untouched.
  EXPECT_EQ(TextUtils::ToUpperInvariant("a\xff"
                                        "b\xc3"),
            "A\xff"
            "B\xc3");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rw::game
