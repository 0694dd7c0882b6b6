// Short texts for prices, counts and timers, and localized texts by key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rw::game {

// Numbers are written in the invariant culture: '.' decimal point, ',' between groups of three,
// '-' in front of negatives. Floats are first taken to 7 significant digits, then rounded to the
// shown digits, halves away from zero (so 1.55f, stored as 1.5499999..., shows as 1.6).
class TextUtils {
 public:
  static std::string Loc(std::string_view key);
  static std::string LocUpper(std::string_view key);
  // A text the game's code carries in English (failure reasons, pop tips), in the player's
  // language: the translation of the key whose English it is; unknown texts stay as they are.
  static std::string LocEnglish(std::string_view english);

  // 999 -> "999", 1000 -> "1.0K", 999999 -> "1000.0K", then M, B and T.
  static std::string Parse(std::int64_t num);
  // One decimal with K, none with M: 2500000 -> "3M".
  static std::string ParseNoFraction(std::int32_t num);
  // Whole below a thousand, then one decimal with K or M: 999.6 -> "1000", 1550 -> "1.6K".
  static std::string ParseFraction(float num);
  // -1234 -> "-1,234".
  static std::string Comma(std::int32_t num);
  // Minutes and seconds, minutes unbounded: 3725 -> "62:05", -65 -> "-1:-05".
  static std::string SecToTime(std::int32_t sec);

  // The plain text of a float: up to 7 significant digits, exponent form from 1E+07 up and below
  // 1E-04 ("1.5E+09"); "NaN", "Infinity", "-Infinity" for the special values.
  static std::string FloatText(float num);
  // The float rounded to a fixed number of decimals with no group separators ("0.0" style).
  static std::string FixedText(float num, int decimals);
  // Upper case over UTF-8 text, culture-invariant (one-to-one letter mapping).
  static std::string ToUpperInvariant(std::string_view text);
};

}  // namespace rw::game
