// Saved records for objects that list their fields through the content reflection (`Fields`).
// Include this only where the content module is linked; the save store itself does not need it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/services/SaveStore.h"

namespace rw {

namespace save_record_detail {
template <class T>
void ReadFields(const nlohmann::json& record, T& object, const std::string& pointer,
                const LoadContext& ctx) {
  if (!record.is_object())
    ctx.Fail(pointer, "expected an object, got " + fields_detail::TypeOf(record));
  Fields f(record, pointer, ctx);
  object.Reflect(f);
  // Keys this build does not know (a newer build's fields) are left alone, not refused.
}
}  // namespace save_record_detail

// Stores the object's reflected fields as a JSON object under `key`.
template <class T>
requires fields_detail::Reflectable<T>
bool SaveRecord(std::string_view key, T& object) {
  nlohmann::json record = nlohmann::json::object();
  Fields f(record);
  object.Reflect(f);
  return SaveStore::SetJson(key, std::move(record));
}

// Reads the record under `key` into the existing object: fields the record lacks keep their
// values. False when the key is absent, or when a field does not fit (logged with file and JSON
// pointer); the object is then put back as it was. Saved records hold plain values, so any
// reference field fails to resolve.
template <class T>
requires fields_detail::Reflectable<T>
bool LoadRecord(std::string_view key, T& object) {
  const auto record = SaveStore::GetJson(key);
  if (!record) return false;
  const std::string pointer = (nlohmann::json::json_pointer() / std::string(key)).to_string();
  std::vector<std::function<void()>> fixups;
  LoadContext ctx;
  ctx.file = SaveStore::FilePath().string();
  ctx.fixups = &fixups;

  nlohmann::json before = nlohmann::json::object();
  {
    Fields snapshot(before);
    object.Reflect(snapshot);
  }
  try {
    save_record_detail::ReadFields(*record, object, pointer, ctx);
    for (auto& fixup : fixups) fixup();
    return true;
  } catch (const ContentError& e) {
    log::error("save store: {}", e.what());
  }
  try {
    std::vector<std::function<void()>> restoreFixups;
    ctx.fixups = &restoreFixups;
    save_record_detail::ReadFields(before, object, pointer, ctx);
  } catch (const ContentError& e) {
    log::error("save store: {}: the object could not be put back: {}", key, e.what());
  }
  return false;
}

}  // namespace rw
