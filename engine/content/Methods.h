// A component's table of methods that authored scene events may call by name, with the type of
// the one argument each takes, so a listener's "arg" is checked when the scene loads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace rw {

// Value: any other authored type (a colour, a vector, an enum), read the way fields are.
enum class ArgType { None, Bool, Int, Number, String, Value, Any };

class Methods {
 public:
  using Fn = std::function<void(const nlohmann::json& arg)>;

  struct Entry {
    std::string name;
    ArgType arg = ArgType::None;
    bool optional = false;  // the "arg" may be left out
    Fn fn;
    std::string valueType;  // for ArgType::Value: how the value is written
    std::function<std::optional<std::string>(const nlohmann::json&)> checkValue;
  };

 private:
  template <class T>
  static constexpr ArgType TypeOf() {
    if constexpr (std::is_same_v<T, bool>)
      return ArgType::Bool;
    else if constexpr (std::is_integral_v<T>)
      return ArgType::Int;
    else if constexpr (std::is_floating_point_v<T>)
      return ArgType::Number;
    else if constexpr (std::is_same_v<T, std::string>)
      return ArgType::String;
    else
      return ArgType::Value;
  }
  // Reads an argument the way a field of type T is read.
  template <class T>
  static std::optional<std::string> ReadArg(const nlohmann::json& a, T& out) {
    try {
      const LoadContext ctx{"", nullptr, nullptr, nullptr};
      ReadValue(a, out, "", ctx);
      return std::nullopt;
    } catch (const ContentError& e) {
      return e.Message();
    }
  }
  template <class T>
  static Entry Typed(const char* name, bool optional, T fallback, std::function<void(T)> fn) {
    Entry e{name, TypeOf<T>(), optional, {}, {}, {}};
    if constexpr (TypeOf<T>() == ArgType::Value) {
      e.valueType = JsonTypeName<T>();
      e.checkValue = [](const nlohmann::json& a) {
        T v{};
        return ReadArg(a, v);
      };
    }
    e.fn = [f = std::move(fn), check = e, fallback = std::move(fallback)](const nlohmann::json& a) {
      if (auto bad = CheckArg(check, a)) return log::warn("{}", *bad);
      if (a.is_null()) return f(fallback);
      T v{};
      ReadArg(a, v);
      f(v);
    };
    return e;
  }

 public:
  void operator()(const char* name, std::function<void()> fn) {
    Add({name, ArgType::None, false, [f = std::move(fn)](const nlohmann::json&) { f(); }, {}, {}});
  }
  // A method taking one value: bool, int, float, string or any other authored type. Authored
  // calls are checked when the scene loads; a call from code with a wrong value is logged and
  // ignored.
  template <class T>
  void Arg(const char* name, std::function<void(T)> fn) {
    Add(Typed<T>(name, false, T{}, std::move(fn)));
  }
  // The same, called with `fallback` when the listener gives no "arg".
  template <class T>
  void OptionalArg(const char* name, T fallback, std::function<void(T)> fn) {
    Add(Typed<T>(name, true, std::move(fallback), std::move(fn)));
  }
  // Any JSON value, checked by the method itself.
  void WithArg(const char* name, Fn fn) { Add({name, ArgType::Any, true, std::move(fn), {}, {}}); }

  // A property write is published as its setter: "State" finds "SetState" (a setter takes a
  // value; SetValueIn, which takes none, is no property).
  const Entry* FindEntry(std::string_view name) const {
    for (auto& e : entries_) {
      if (e.name == name) return &e;
    }
    const std::string setter = "Set" + std::string(name);
    for (auto& e : entries_) {
      if (e.name == setter && e.arg != ArgType::None) return &e;
    }
    return nullptr;
  }
  const Fn* Find(std::string_view name) const {
    const Entry* e = FindEntry(name);
    return e ? &e->fn : nullptr;
  }
  const std::vector<Entry>& Entries() const { return entries_; }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.name);
    return out;
  }

  // What is wrong with `arg` for this method, or nothing.
  static std::optional<std::string> CheckArg(const Entry& e, const nlohmann::json& arg) {
    if (arg.is_null()) {
      if (e.arg == ArgType::None || e.optional) return std::nullopt;
      return e.name + " needs " + Label(e) + " \"arg\"";
    }
    bool ok = true;
    switch (e.arg) {
      case ArgType::None:
        return e.name + " takes no \"arg\"";
      case ArgType::Bool:
        ok = arg.is_boolean();
        break;
      case ArgType::Int:
        ok = arg.is_number_integer() && arg.get<long long>() >= INT32_MIN &&
             arg.get<long long>() <= INT32_MAX;
        break;
      case ArgType::Number:
        ok = arg.is_number();
        break;
      case ArgType::String:
        ok = arg.is_string();
        break;
      case ArgType::Value:
        if (auto bad = e.checkValue(arg))
          return e.name + " needs " + Label(e) + " \"arg\": " + *bad;
        break;
      case ArgType::Any:
        break;
    }
    if (ok) return std::nullopt;
    return e.name + " needs " + Label(e) + " \"arg\", got " + arg.dump();
  }
  static const char* Name(ArgType t) {
    switch (t) {
      case ArgType::None:
        return "";
      case ArgType::Bool:
        return "bool";
      case ArgType::Int:
        return "int";
      case ArgType::Number:
        return "number";
      case ArgType::String:
        return "string";
      case ArgType::Value:
        return "value";
      case ArgType::Any:
        return "any";
    }
    return "";
  }

 private:
  static std::string Label(const Entry& e) {
    switch (e.arg) {
      case ArgType::Bool:
        return "a bool";
      case ArgType::Int:
        return "a whole number";
      case ArgType::Number:
        return "a number";
      case ArgType::String:
        return "a string";
      case ArgType::Value:
        return "a " + e.valueType;
      default:
        return "an";
    }
  }
  void Add(Entry e) { entries_.push_back(std::move(e)); }
  std::vector<Entry> entries_;
};

}  // namespace rw
