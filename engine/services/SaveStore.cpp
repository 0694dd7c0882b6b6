// Reads, sets aside and atomically rewrites the save file.
#include "engine/services/SaveStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/services/Storage.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct StoreState {
  fs::path directory;
  bool loaded = false;
  // Set when an unreadable file could not be moved aside: writing would replace it unseen.
  bool writeBlocked = false;
  bool failBeforeRename = false;
  json records = json::object();
};

StoreState& State() {
  static StoreState s;
  return s;
}

fs::path DefaultDirectory() {
#if defined(__unix__) && !defined(__ANDROID__)
  // SDL takes an empty or relative XDG_DATA_HOME as it is ("/rungway/" for an empty one); the
  // XDG rules say to ignore such a value.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && !fs::path(xdg).is_absolute() && home && fs::path(home).is_absolute()) {
    const fs::path path = fs::path(home) / ".local/share/rungway";
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
  }
#endif
  if (char* pref = SDL_GetPrefPath("", "rungway")) {
    fs::path path(pref);
    SDL_free(pref);
    return path;
  }
  fs::path fallback = fs::temp_directory_path() / "rungway";
  log::warn("save store: no per-user data folder ({}); using {}", SDL_GetError(),
            fallback.string());
  return fallback;
}

// Moves a damaged save file out of the way without overwriting an earlier damaged one.
bool SetAside(const fs::path& file) {
  fs::path target = file;
  target += ".corrupt";
  for (int n = 1; fs::exists(target); ++n) {
    target = file;
    target += "." + std::to_string(n) + ".corrupt";
  }
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    log::error("save store: {} could not be moved aside: {}", file.string(), ec.message());
    return false;
  }
  log::error("save store: {} was moved aside as {}; starting with an empty store", file.string(),
             target.string());
  return true;
}

void Discard(const fs::path& file, const std::string& why) {
  log::error("save store: {}: {}", file.string(), why);
  StoreState& s = State();
  s.records = json::object();
  if (!SetAside(file)) s.writeBlocked = true;
}

void EnsureLoaded() {
  StoreState& s = State();
  if (s.loaded) return;
  s.loaded = true;
  s.writeBlocked = false;
  s.records = json::object();
  const fs::path file = SaveStore::FilePath();
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (ec) {
      log::error("save store: {} cannot be checked: {}", file.string(), ec.message());
      s.writeBlocked = true;
    }
    return;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Discard(file, std::string("cannot be read: ") + std::strerror(errno));
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  json parsed = json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded()) {
    Discard(file, "not valid JSON");
    return;
  }
  if (!parsed.is_object()) {
    Discard(file, "expected an object of records at the top level");
    return;
  }
  s.records = std::move(parsed);
}

bool SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes the whole store beside the save file, flushes it to disk, then renames it over the old
// file: a crash at any point leaves either the old file or the new one.
bool WriteFile() {
  StoreState& s = State();
  const fs::path file = SaveStore::FilePath();
  if (s.writeBlocked) {
    log::error("save store: not writing {}: the existing file could not be read or set aside",
               file.string());
    return false;
  }
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    log::error("save store: cannot create {}: {}", file.parent_path().string(), ec.message());
    return false;
  }
  fs::path temp = file;
  temp += ".tmp";
  const std::string text = s.records.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) {
    log::error("save store: cannot write {}: {}", temp.string(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = std::fflush(out) == 0 && ok;
  ok = ::fsync(::fileno(out)) == 0 && ok;
  const int writeErrno = errno;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    log::error("save store: writing {} failed: {}", temp.string(), std::strerror(writeErrno));
    fs::remove(temp, ec);
    return false;
  }
  if (s.failBeforeRename) {
    log::warn("save store: stopping before replacing {} (test fault)", file.string());
    return false;
  }
  fs::rename(temp, file, ec);
  if (ec) {
    log::error("save store: cannot replace {}: {}", file.string(), ec.message());
    fs::remove(temp, ec);
    return false;
  }
  SyncDirectory(file.parent_path());
  storage::Persist();
  return true;
}

}  // namespace

void SaveStore::SetDirectory(const std::filesystem::path& directory) {
  State().directory = directory;
  Reload();
}

std::filesystem::path SaveStore::Directory() {
  StoreState& s = State();
  if (s.directory.empty()) s.directory = DefaultDirectory();
  return s.directory;
}

std::filesystem::path SaveStore::FilePath() {
  return Directory() / kFileName;
}

void SaveStore::Reload() {
  StoreState& s = State();
  s.loaded = false;
  s.records = json::object();
}

bool SaveStore::HasKey(std::string_view key) {
  EnsureLoaded();
  return State().records.contains(key);
}

std::optional<nlohmann::json> SaveStore::GetJson(std::string_view key) {
  EnsureLoaded();
  const json& records = State().records;
  const auto it = records.find(key);
  if (it == records.end()) return std::nullopt;
  return *it;
}

bool SaveStore::SetJson(std::string_view key, nlohmann::json value) {
  EnsureLoaded();
  State().records[std::string(key)] = std::move(value);
  return WriteFile();
}

bool SaveStore::DeleteKey(std::string_view key) {
  EnsureLoaded();
  json& records = State().records;
  const auto it = records.find(key);
  if (it == records.end()) return true;
  records.erase(it);
  return WriteFile();
}

void SaveStore::SetFailBeforeRenameForTest(bool fail) {
  State().failBeforeRename = fail;
}

void SaveStore::ReportBadRecord(std::string_view key, const std::string& what) {
  log::error("save store: {}: {}{}", FilePath().string(),
             (nlohmann::json::json_pointer() / std::string(key)).to_string(), what);
}

}  // namespace rw
