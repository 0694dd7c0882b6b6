// The component type registry: type names as written in content, and their factories.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace rw {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  static bool Register(const char* name) {
    Add(name, std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); });
    return true;
  }
  static void Add(std::string name, std::type_index type, Factory factory);
  // Null when the name is unknown.
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
  // The registered name of a component's dynamic type, or empty.
  static const std::string& NameOf(const Component& c);
  static std::vector<std::string> Names();
};

}  // namespace rw

// Registers a component type under its class name. Put it in the type's .cpp file.
#define RW_REGISTER_COMPONENT(Type) \
  [[maybe_unused]] static const bool rw_registered_##Type = ::rw::ComponentRegistry::Register<Type>(#Type)
// Registers under a chosen name (for types inside namespaces or with odd names).
#define RW_REGISTER_COMPONENT_AS(Type, Name) \
  [[maybe_unused]] static const bool rw_registered_##Type = ::rw::ComponentRegistry::Register<Type>(Name)
