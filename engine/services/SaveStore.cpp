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
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/services/Storage.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct StoreState {
  fs::path directory;
  std::string directoryError;
  bool sync = true;
  // A record did not fit its object: the file is copied aside before the next write replaces it.
  bool keepCopy = false;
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
  // The temporary folder is shared by every local user: only a folder of our own, that nobody
  // else can enter, is safe to write in.
  std::error_code ec;
  const fs::path fallback =
      fs::temp_directory_path(ec) / ("rungway-" + std::to_string(::geteuid()));
  std::string error;
  if (!SaveStore::MakePrivateFolder(fallback, error)) {
    State().directoryError = "no per-user data folder (set HOME, or use --save-dir): " + error;
    log::error("save store: {}", State().directoryError);
    return fallback;
  }
  log::warn("save store: no per-user data folder ({}); using {}", SDL_GetError(),
            fallback.string());
  return fallback;
}

// Opens a file in the data folder for reading without following a link planted in its place.
int OpenNoFollow(const fs::path& file) {
  return ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

bool ReadAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

// Moves a save file out of the way without overwriting one set aside earlier.
bool SetAside(const fs::path& file, const std::string& suffix = "corrupt") {
  fs::path target = file;
  target += "." + suffix;
  std::error_code probe;
  for (int n = 1; fs::exists(fs::symlink_status(target, probe)); ++n) {
    target = file;
    target += "." + std::to_string(n) + "." + suffix;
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

// A copy of the file as it is, kept beside it under the first free ".N.corrupt" name.
void CopyAside(const fs::path& file) {
  fs::path target = file;
  target += ".corrupt";
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) {
    target = file;
    target += "." + std::to_string(n) + ".corrupt";
  }
  fs::copy_file(file, target, ec);
  if (ec) {
    log::error("save store: {} could not be copied aside: {}", file.string(), ec.message());
    return;
  }
  log::error("save store: the file as it was is kept as {}", target.string());
}

// Temporary files of writes that a crash cut short.
void RemoveStaleTemps(const fs::path& file) {
  std::error_code ec;
  const std::string prefix = file.filename().string() + ".tmp";
  for (const auto& e : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const auto st = fs::symlink_status(e.path(), ec);
    if (fs::is_regular_file(st) || fs::is_symlink(st)) fs::remove(e.path(), ec);
  }
}

void EnsureLoaded() {
  StoreState& s = State();
  if (s.loaded) return;
  s.loaded = true;
  s.writeBlocked = false;
  s.keepCopy = false;
  s.records = json::object();
  const fs::path file = SaveStore::FilePath();
  if (!s.directoryError.empty()) {
    s.writeBlocked = true;
    return;
  }
  RemoveStaleTemps(file);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) {
    if (ec && ec != std::errc::no_such_file_or_directory) {
      log::error("save store: {} cannot be checked: {}", file.string(), ec.message());
      s.writeBlocked = true;
    }
    return;
  }
  const int fd = OpenNoFollow(file);
  if (fd < 0) {
    Discard(file, std::string("cannot be read: ") + std::strerror(errno));
    return;
  }
  std::string text;
  const bool read = ReadAll(fd, text);
  ::close(fd);
  if (!read) {
    Discard(file, std::string("cannot be read: ") + std::strerror(errno));
    return;
  }
  json parsed;
  try {
    parsed = ParseBoundedJson(text, SaveStore::kMaxDepth);
  } catch (const JsonLimitError& e) {
    Discard(file, e.Pointer() + (e.Pointer().empty() ? "" : ": ") + e.Message());
    return;
  } catch (const json::exception&) {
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
  if (s.keepCopy) {
    CopyAside(file);
    s.keepCopy = false;
  }
  // A name of our own, created exclusively: nothing planted under it is followed or truncated,
  // and a stale leftover (even a folder) never blocks the write.
  std::string tempName = file.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
  if (fd < 0) {
    log::error("save store: cannot write beside {}: {}", file.string(), std::strerror(errno));
    return false;
  }
  const fs::path temp = tempName;
  const std::string text = s.records.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (ok && s.sync) ok = ::fsync(fd) == 0;
  const int writeErrno = errno;
  ok = ::close(fd) == 0 && ok;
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
  if (s.sync) SyncDirectory(file.parent_path());
  storage::Persist();
  return true;
}

}  // namespace

void SaveStore::SetDirectory(const std::filesystem::path& directory) {
  State().directory = directory;
  State().directoryError.clear();
  Reload();
}

const std::string& SaveStore::DirectoryError() {
  Directory();
  return State().directoryError;
}

bool SaveStore::MakePrivateFolder(const std::filesystem::path& dir, std::string& error) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = dir.string() + " cannot be created: " + std::strerror(errno);
    return false;
  }
  // Opened without following a link, then checked through the descriptor: what is checked is
  // what is used.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = dir.string() + " is not a folder of our own (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && st.st_uid != ::geteuid()) {
    error = dir.string() + " belongs to another user";
    ok = false;
  }
  if (ok && (st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    error = dir.string() + " is open to other users and cannot be closed: " + std::strerror(errno);
    ok = false;
  }
  ::close(fd);
  return ok;
}

void SaveStore::SetSyncForTest(bool sync) {
  State().sync = sync;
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
  // Read back, such a record would be set aside as damaged; written, it would be pretty-printed
  // into a file that grows with the square of its depth.
  if (JsonDepth(value) > kMaxDepth - 1) {
    log::error("save store: {}: not saved, nested deeper than {} levels",
               (nlohmann::json::json_pointer() / std::string(key)).to_string(), kMaxDepth - 1);
    return false;
  }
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

bool SaveStore::SetFileAside(std::string_view why, std::string_view suffix) {
  EnsureLoaded();
  StoreState& s = State();
  const fs::path file = FilePath();
  std::error_code ec;
  log::warn("save store: {}: {}", file.string(), why);
  s.records = json::object();
  s.keepCopy = false;  // the whole file is kept, as it was
  if (!fs::exists(fs::symlink_status(file, ec))) return true;
  if (!SetAside(file, std::string(suffix))) {
    s.writeBlocked = true;
    return false;
  }
  s.writeBlocked = false;
  return true;
}

void SaveStore::SetFailBeforeRenameForTest(bool fail) {
  State().failBeforeRename = fail;
}

void SaveStore::ReportBadRecord(std::string_view key, const std::string& what) {
  State().keepCopy = true;
  log::error("save store: {}: {}{}", FilePath().string(),
             (nlohmann::json::json_pointer() / std::string(key)).to_string(), what);
}

}  // namespace rw
