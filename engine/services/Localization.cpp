// Loads the language tables lazily and answers lookups.
#include "engine/services/Localization.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using Table = std::map<std::string, std::string, std::less<>>;

// Shared by the whole process and filled on first lookup. `current` stays empty while the language
// is English, so lookups then fall through to `fallback`.
struct LocState {
  fs::path contentDirectory = "content";
  std::string language = Localization::kFallbackLanguage;
  bool loaded = false;
  Table current;
  Table fallback;
  // The reverse of `fallback`, from English text to key; FromEnglish starts its lookup here.
  Table keyOfEnglish;
  std::set<std::string, std::less<>> reportedMissing;
};

LocState& State() {
  static LocState s;
  return s;
}

// Reads one table; entries that are not texts are reported and skipped, the rest are kept.
Table ReadTable(const std::string& language, bool required) {
  Table table;
  const fs::path file = State().contentDirectory / "loc" / (language + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (required)
      log::error("localization: {}: cannot be read", file.string());
    else
      log::warn("localization: {}: no table for \"{}\"; using English", file.string(), language);
    return table;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
  // catches together with valid JSON that is not an object.
  const nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    log::error("localization: {}: expected a JSON object of key to text", file.string());
    return table;
  }
  for (const auto& [key, value] : parsed.items()) {
    if (!value.is_string()) {
      log::error("localization: {}: {}: expected a string", file.string(),
                 (nlohmann::json::json_pointer() / key).to_string());
      continue;
    }
    table.emplace(key, value.get<std::string>());
  }
  return table;
}

// Each lookup calls this first. The flag is set before reading, so a missing or broken table is
// reported once and not read again until Invalidate clears the flag.
void EnsureLoaded() {
  LocState& s = State();
  if (s.loaded) return;
  s.loaded = true;
  s.fallback = ReadTable(Localization::kFallbackLanguage, true);
  s.keyOfEnglish.clear();
  // `emplace` keeps the first entry and the map runs in key order: if "menu.play" and "shop.play"
  // are both "Play", FromEnglish("Play") uses "menu.play".
  for (const auto& [key, text] : s.fallback) s.keyOfEnglish.emplace(text, key);
  // Needed when switching back to English: no table is read into `current` then, and the previous
  // language's texts would still win in Get.
  s.current.clear();
  if (s.language != Localization::kFallbackLanguage) s.current = ReadTable(s.language, false);
}

// Only marks the tables stale; they are replaced at the next lookup. Forgetting the reported keys
// lets a gap be logged again for the new language.
void Invalidate() {
  LocState& s = State();
  s.loaded = false;
  s.reportedMissing.clear();
}

}  // namespace

void Localization::SetContentDirectory(const std::filesystem::path& contentDirectory) {
  State().contentDirectory = contentDirectory;
  Invalidate();
}

std::optional<std::string> Localization::LanguageCode(std::string_view localeName) {
  // The primary subtag ends at the region, encoding or modifier separator.
  const size_t end = localeName.find_first_of("_-.@");
  // Without a separator `end` is npos and the whole name is taken. "de_DE.UTF-8" has its first
  // separator at 2 and gives "de".
  const std::string_view primary = localeName.substr(0, end);
  if (primary.size() < 2 || primary.size() > 8) return std::nullopt;
  std::string code;
  for (const char c : primary) {
    // The cast matters: passing a negative `char` to isalpha or tolower is undefined behaviour.
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return code;
}

bool Localization::SetLanguage(std::string_view language) {
  const auto code = LanguageCode(language);
  LocState& s = State();
  const std::string chosen = code.value_or(kFallbackLanguage);
  if (!code) log::warn("localization: \"{}\" is not a language code; using English", language);
  // Choosing the language already loaded keeps its tables and the list of reported keys.
  if (chosen != s.language || !s.loaded) {
    s.language = chosen;
    Invalidate();
  }
  return code.has_value();
}

void Localization::UseSystemLanguage() {
  const char* lang = std::getenv("LANG");
  const std::string_view name = lang ? lang : "";
  // Cuts the encoding and modifier but keeps the region, so "C.UTF-8" becomes "C" and selects
  // English without the warning that SetLanguage would log.
  const std::string_view base = name.substr(0, name.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") {
    SetLanguage(kFallbackLanguage);
    return;
  }
  SetLanguage(name);
}

// Refers to the live state, so the text seen through it changes with the next SetLanguage. It
// names the chosen language even when that has no table.
const std::string& Localization::Language() {
  return State().language;
}

std::string Localization::Get(std::string_view key) {
  EnsureLoaded();
  LocState& s = State();
  if (const auto it = s.current.find(key); it != s.current.end()) return it->second;
  if (const auto it = s.fallback.find(key); it != s.fallback.end()) return it->second;
  // `second` is true only on the first insertion, which limits the warning to once per key.
  if (s.reportedMissing.emplace(key).second)
    log::warn("localization: no text for key \"{}\" in \"{}\" or English", key, s.language);
  return {};
}

std::string Localization::FromEnglish(std::string_view english) {
  EnsureLoaded();
  LocState& s = State();
  // Goes from English text to key, then from key to translation. Unlike in Get, a miss is not
  // logged.
  const auto key = s.keyOfEnglish.find(english);
  if (key == s.keyOfEnglish.end()) return std::string(english);
  if (const auto it = s.current.find(key->second); it != s.current.end()) return it->second;
  return std::string(english);
}

}  // namespace rw
