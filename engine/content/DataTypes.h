// Data asset types by the name their files give in "type", so a checker can load any data file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Content.h"

namespace rw {

class DataTypes {
 public:
  // Loads the file as this type, keeping every fault in `faults`.
  using Check = std::function<void(const std::string& relPath, Faults& faults)>;

  template <class T>
  static bool Register(const char* name) {
    Add(name, [](const std::string& relPath, Faults& faults) {
      try {
        auto j = Content::LoadJson(relPath);
        T asset;
        LoadContext ctx{relPath, nullptr, nullptr, &faults};
        ReadRecord(*j, asset, "", ctx, {"type"});
      } catch (const ContentError& e) {
        faults.Add(e);
      }
    });
    return true;
  }
  static void Add(std::string name, Check check);
  // Null when no data type has this name.
  static const Check* Find(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace rw

// Registers a data asset type under its class name. Put it in the type's .cpp file.
#define RW_REGISTER_DATA(Type)                                   \
  [[maybe_unused]] static const bool rw_data_registered_##Type = \
      ::rw::DataTypes::Register<Type>(#Type)
