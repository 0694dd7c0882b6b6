// Component registry storage.
#include "engine/core/Registry.h"

#include <map>
#include <unordered_map>

#include "engine/core/Component.h"

namespace rw {
namespace {
// Keeps two maps in one shared static: name to factory, and type to name. Create finds the factory
// by name and stamps the new component with that name, while NameOf goes the other way from the
// dynamic type.
struct Entry {
  std::type_index type;
  ComponentRegistry::Factory factory;
};
struct RegistryData {
  std::map<std::string, Entry, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> byType;
};
RegistryData& Data() {
  // Built on first use, because registrations run from static initialisers in separate .cpp files,
  // whose order is not fixed.
  static RegistryData d;
  return d;
}
}  // namespace

void ComponentRegistry::Add(std::string name, std::type_index type, Factory factory) {
  auto& d = Data();
  // Copies the name before the next line moves it away.
  d.byType[type] = name;
  d.byName.insert_or_assign(std::move(name), Entry{type, std::move(factory)});
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto& d = Data();
  auto it = d.byName.find(name);
  if (it == d.byName.end()) return nullptr;
  auto c = it->second.factory();
  c->SetTypeName(it->first);
  return c;
}

bool ComponentRegistry::Has(std::string_view name) { return Data().byName.count(name) > 0; }

const std::string& ComponentRegistry::NameOf(const Component& c) {
  static const std::string empty;
  auto& d = Data();
  auto it = d.byType.find(std::type_index(typeid(c)));
  return it == d.byType.end() ? empty : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Data().byName) out.push_back(k);
  return out;
}

}  // namespace rw
