// Included first in every file of the web build: the floating-point std::to_chars overloads
// that emscripten's libc++ 14 does not provide, written with the C library's
// exact printf (musl prints every digit of a double exactly).
#pragma once
#ifdef __EMSCRIPTEN__
#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rw::webcompat {

inline std::to_chars_result Copy(char* first, char* last, const char* text, std::size_t n) {
  if (std::size_t(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

// The shortest digits that read back as the same float, printed as printf's %f or %e would,
// whichever is shorter (%f on a tie): the plain std::to_chars(float) contract.
inline std::to_chars_result ShortestFloat(char* first, char* last, float value) {
  char sci[48];
  int precision = 0;
  for (; precision < 9; ++precision) {
    std::snprintf(sci, sizeof sci, "%.*e", precision, double(value));
    if (std::strtof(sci, nullptr) == value) break;
  }
  std::snprintf(sci, sizeof sci, "%.*e", precision, double(value));
  const char* e = std::strchr(sci, 'e');
  if (!e) return Copy(first, last, sci, std::strlen(sci));  // inf, nan
  const int exponent = std::atoi(e + 1);
  std::string digits;
  bool negative = false;
  for (const char* p = sci; p < e; ++p) {
    if (*p == '-') negative = true;
    if (*p >= '0' && *p <= '9') digits += *p;
  }
  std::string fixed = negative ? "-" : "";
  const int n = int(digits.size());
  if (exponent >= 0) {
    fixed += exponent + 1 >= n ? digits + std::string(std::size_t(exponent + 1 - n), '0')
                               : digits.substr(0, std::size_t(exponent + 1)) + "." +
                                     digits.substr(std::size_t(exponent + 1));
  } else {
    fixed += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
  }
  const std::string scientific(sci);
  const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
  return Copy(first, last, best.data(), best.size());
}

inline std::to_chars_result Printf(char* first, char* last, double value, std::chars_format fmt,
                                   int precision) {
  const char* spec = fmt == std::chars_format::scientific ? "%.*e"
                     : fmt == std::chars_format::fixed    ? "%.*f"
                                                          : "%.*g";
  const int n = std::snprintf(nullptr, 0, spec, precision, value);
  std::string text(std::size_t(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), spec, precision, value);
  return Copy(first, last, text.data(), std::size_t(n));
}

}  // namespace rw::webcompat

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
  return rw::webcompat::ShortestFloat(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
  return rw::webcompat::Printf(first, last, value, fmt, precision);
}
}  // namespace std
#endif
#endif
