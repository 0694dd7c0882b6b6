// Translated texts by key, from flat tables in <content>/loc/<language>.json, English behind them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

class Localization {
 public:
  static constexpr const char* kFallbackLanguage = "en";

  // The content folder (the one holding loc/). Tables are read again on next use.
  static void SetContentDirectory(const std::filesystem::path& contentDirectory);

  // Accepts a language code or a locale name ("de", "pt-BR", "de_DE.UTF-8"). A name that is not a
  // language code is refused with a warning and English is used.
  static bool SetLanguage(std::string_view language);
  // Takes the language from LANG; English when it is unset, "C" or "POSIX".
  static void UseSystemLanguage();
  static const std::string& Language();

  // The text of a key in the current language, else in English; empty (logged once) when neither
  // table has it.
  static std::string Get(std::string_view key);

  // A text given in English (as the game's code and traces carry it) in the current language:
  // the translation of the key whose English text it is, else the text unchanged.
  static std::string FromEnglish(std::string_view english);

  // The lower-case primary language code of a locale name, or nothing when it is not one.
  static std::optional<std::string> LanguageCode(std::string_view localeName);
};

}  // namespace rw
