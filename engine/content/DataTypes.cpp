// The data asset types by name.
#include "engine/content/DataTypes.h"

#include <map>

namespace rw {
namespace {
// Keeps one map from data type name to loader, behind Add, Find and Names. Building it on first
// call lets registrations made during static initialisation of other files use it, whatever order
// those files start in.
std::map<std::string, DataTypes::Check, std::less<>>& Table() {
  static std::map<std::string, DataTypes::Check, std::less<>> table;
  return table;
}
}  // namespace

void DataTypes::Add(std::string name, Check check) {
  Table()[std::move(name)] = std::move(check);
}

const DataTypes::Check* DataTypes::Find(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> DataTypes::Names() {
  std::vector<std::string> out;
  for (auto& [name, check] : Table()) out.push_back(name);
  return out;
}

}  // namespace rw
