// Number, time and localized text formatting for labels, counters and timers.
#include "game/utils/TextUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>

#include "engine/services/Localization.h"

namespace rw::game {

namespace {

// A decimal number as digits and a point position: value = 0.d1d2d3... x 10^scale. No leading or
// trailing zeros are kept; no digits at all is zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int scale = 0;
};

void TrimTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.scale = 0;
}

// Keeps the first `keep` digits, rounding the rest off with halves away from zero. Since the
// digit string is exact, a '5' followed by anything is at least a half.
void RoundDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  TrimTrailingZeros(d);
}

// The exact decimal value of a finite float, then cut to the 7 significant digits a float
// carries.
Decimal FromFloat(float f) {
  Decimal d;
  d.negative = std::signbit(f);
  if (f == 0.0f) return d;
  // Every float is exact as a double and has at most 112 significant decimal digits, so this
  // prints its exact value; to_chars ignores the C locale.
  char buf[160];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(std::fabs(f)),
                                 std::chars_format::scientific, 120);
  std::string_view text(buf, ec == std::errc() ? end - buf : 0);
  std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits += c;
  }
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  d.scale = exponent + 1;
  TrimTrailingZeros(d);
  RoundDigits(d, 7);
  return d;
}

const char* SpecialText(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return nullptr;
}

std::string Sign(const Decimal& d) {
  return d.negative && !d.digits.empty() ? "-" : "";
}

char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string FixedForm(Decimal d, int decimals) {
  RoundDigits(d, d.scale + decimals);
  std::string out = Sign(d);
  if (d.scale <= 0) {
    out += '0';
  } else {
    for (int i = 0; i < d.scale; ++i) out += DigitAt(d, i);
  }
  if (decimals > 0) {
    out += '.';
    for (int i = 0; i < decimals; ++i) out += DigitAt(d, d.scale + i);
  }
  return out;
}

std::string GroupedInteger(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string TwoDigits(std::int32_t value) {
  std::string digits = std::to_string(std::abs(value));
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return value < 0 ? "-" + digits : digits;
}

// The platform's case table; the C.UTF-8 locale maps every script, not just ASCII.
const std::ctype<wchar_t>* UpperCaseTable() {
  static const std::locale locale = [] {
    try {
      return std::locale("C.UTF-8");
    } catch (const std::runtime_error&) {
      return std::locale::classic();
    }
  }();
  return &std::use_facet<std::ctype<wchar_t>>(locale);
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is malformed.
int DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > text.size()) return 0;
  cp = len == 1 ? b0 : b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string TextUtils::Loc(std::string_view key) {
  return Localization::Get(key);
}

std::string TextUtils::LocEnglish(std::string_view english) {
  return Localization::FromEnglish(english);
}

std::string TextUtils::LocUpper(std::string_view key) {
  return ToUpperInvariant(Loc(key));
}

std::string TextUtils::Parse(std::int64_t num) {
  if (num <= 999 || num == std::numeric_limits<std::int64_t>::max()) return std::to_string(num);
  const float value = static_cast<float>(num);
  if (num <= 999'999) return FixedText(value / 1e3f, 1) + "K";
  if (num <= 999'999'999) return FixedText(value / 1e6f, 1) + "M";
  if (num <= 999'999'999'999) return FixedText(value / 1e9f, 1) + "B";
  return FixedText(value / 1e12f, 1) + "T";
}

std::string TextUtils::ParseNoFraction(std::int32_t num) {
  if (num < 1000 || num >= 1'000'000'000) return std::to_string(num);
  const float value = static_cast<float>(num);
  if (num <= 999'999) return FixedText(value / 1e3f, 1) + "K";
  return FixedText(value / 1e6f, 0) + "M";
}

std::string TextUtils::ParseFraction(float num) {
  // The range tests come before rounding: 999.6 is below a thousand and shows as "1000".
  if (num < 1e3f) return FixedText(num, 0);
  if (num < 1e6f) return FixedText(num / 1e3f, 1) + "K";
  if (num < 1e9f) return FixedText(num / 1e6f, 1) + "M";
  return FloatText(num);
}

std::string TextUtils::Comma(std::int32_t num) {
  return GroupedInteger(num);
}

std::string TextUtils::SecToTime(std::int32_t sec) {
  std::int32_t minutes = sec / 60;
  std::int32_t seconds = sec - minutes * 60;
  return std::to_string(minutes) + ":" + TwoDigits(seconds);
}

std::string TextUtils::FloatText(float num) {
  if (const char* special = SpecialText(num)) return special;
  Decimal d = FromFloat(num);
  if (d.digits.empty()) return "0";
  int exponent = d.scale - 1;
  if (exponent > -5 && exponent < 7) {
    int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.scale);
    return FixedForm(d, decimals);
  }
  std::string out = Sign(d) + d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  std::string power = std::to_string(std::abs(exponent));
  if (power.size() < 2) power.insert(0, 1, '0');
  return out + (exponent < 0 ? "E-" : "E+") + power;
}

std::string TextUtils::FixedText(float num, int decimals) {
  if (const char* special = SpecialText(num)) return special;
  return FixedForm(FromFloat(num), decimals);
}

std::string TextUtils::ToUpperInvariant(std::string_view text) {
  const std::ctype<wchar_t>* table = UpperCaseTable();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    int len = DecodeUtf8(text, i, cp);
    if (len == 0) {
      out += text[i++];  // not UTF-8: kept byte for byte
      continue;
    }
    EncodeUtf8(static_cast<char32_t>(table->toupper(static_cast<wchar_t>(cp))), out);
    i += len;
  }
  return out;
}

}  // namespace rw::game
