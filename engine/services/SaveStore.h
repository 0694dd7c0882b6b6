// The player's key/value save file: one JSON object of records, replaced atomically on every write.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace rw {

// Field visitors for objects that list their saved fields once:
//   template <class F> void Reflect(F& f) { f("money", money); f("level", level); }
// The writer copies each field into a JSON object; the reader checks every stored field first and
// only then assigns, so a record with one bad field changes nothing.
class SaveFieldWriter {
 public:
  explicit SaveFieldWriter(nlohmann::json& out) : out_(out) {}
  template <class T>
  void operator()(std::string_view name, const T& value) {
    out_[std::string(name)] = value;
  }

 private:
  nlohmann::json& out_;
};

class SaveFieldReader {
 public:
  SaveFieldReader(const nlohmann::json& in, bool apply) : in_(in), apply_(apply) {}
  template <class T>
  void operator()(std::string_view name, T& value) {
    const auto it = in_.find(std::string(name));
    if (it == in_.end()) return;  // a field saved by an older build keeps its current value
    try {
      T read = it->template get<T>();
      if (apply_) value = std::move(read);
    } catch (const nlohmann::json::exception& e) {
      errors_.push_back((nlohmann::json::json_pointer() / std::string(name)).to_string() + ": " +
                        e.what());
    }
  }
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  const nlohmann::json& in_;
  bool apply_;
  std::vector<std::string> errors_;
};

template <class T>
concept SaveReflectable = requires(T& t, SaveFieldWriter& w, SaveFieldReader& r) {
  t.Reflect(w);
  t.Reflect(r);
};

class SaveStore {
 public:
  static constexpr const char* kFileName = "save.json";
  // Nesting of the file (records one level down); deeper files are set aside as damaged.
  static constexpr int kMaxDepth = 32;

  // The user's data folder. Until one is set (or after an empty one), SDL's per-user preference
  // folder is used.
  static void SetDirectory(const std::filesystem::path& directory);
  static std::filesystem::path Directory();
  // Why the default folder cannot be used (empty when it can); nothing is written then.
  static const std::string& DirectoryError();
  // Creates `dir` for this user alone (0700), or checks that it is a real folder (not a link)
  // owned by this user and closes it to others. False, with the reason, otherwise.
  static bool MakePrivateFolder(const std::filesystem::path& dir, std::string& error);
  static std::filesystem::path FilePath();

  // Drops what is in memory and reads the file again on next use.
  static void Reload();

  static bool HasKey(std::string_view key);
  static std::optional<nlohmann::json> GetJson(std::string_view key);
  // Stores one record and writes the file. False (and logged) when the file could not be written;
  // the file then still holds the previous state.
  static bool SetJson(std::string_view key, nlohmann::json value);
  static bool DeleteKey(std::string_view key);

  // Stores an object under a key, through its `Reflect` visitor or its `to_json`.
  template <class T>
  static bool Save(std::string_view key, const T& object) {
    nlohmann::json record = nlohmann::json::object();
    if constexpr (SaveReflectable<T>) {
      SaveFieldWriter writer(record);
      const_cast<T&>(object).Reflect(writer);
    } else {
      record = object;
    }
    return SetJson(key, std::move(record));
  }

  // Reads the record under a key into an existing object. False when the key is absent or the
  // record does not fit the object; the object is then left as it was (a `from_json` type that
  // cannot be copied keeps whatever its `from_json` set before failing).
  template <class T>
  static bool Load(std::string_view key, T& object) {
    const auto record = GetJson(key);
    if (!record) return false;
    if constexpr (SaveReflectable<T>) {
      if (!record->is_object()) {
        ReportBadRecord(key, ": expected an object");
        return false;
      }
      SaveFieldReader check(*record, false);
      object.Reflect(check);
      if (!check.Errors().empty()) {
        ReportBadRecord(key, check.Errors().front());
        return false;
      }
      SaveFieldReader apply(*record, true);
      object.Reflect(apply);
      return true;
    } else {
      try {
        if constexpr (std::is_copy_constructible_v<T> && std::is_move_assignable_v<T>) {
          T read = object;  // fields the record lacks keep their current values
          record->get_to(read);
          object = std::move(read);
        } else {
          record->get_to(object);
        }
        return true;
      } catch (const nlohmann::json::exception& e) {
        ReportBadRecord(key, std::string(": ") + e.what());
        return false;
      }
    }
  }

  // Moves the save file aside as "save.json.<suffix>" (numbered when taken) and starts with an
  // empty store, logging `why`: a record the game cannot use is kept for a look, not lost. False
  // when the file could not be moved; writes are then refused, as for an unreadable file.
  static bool SetFileAside(std::string_view why, std::string_view suffix);

  // Test-only: the next writes stop after the temporary file is written and before it replaces
  // the save file, as a crash there would.
  static void SetFailBeforeRenameForTest(bool fail);
  // Test-only: writes skip the flush to disk (fuzzing writes thousands of times a second).
  static void SetSyncForTest(bool sync);

 private:
  // `what` follows the record's JSON pointer: ": message" or "/field: message".
  static void ReportBadRecord(std::string_view key, const std::string& what);
};

}  // namespace rw
