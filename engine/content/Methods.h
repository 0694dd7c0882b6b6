// A component's table of methods that authored scene events may call by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rw {

class Methods {
 public:
  using Fn = std::function<void(const nlohmann::json& arg)>;

  void operator()(const char* name, std::function<void()> fn) {
    Add(name, [f = std::move(fn)](const nlohmann::json&) { f(); });
  }
  void WithArg(const char* name, Fn fn) { Add(name, std::move(fn)); }

  const Fn* Find(std::string_view name) const {
    for (auto& e : entries_) {
      if (e.name == name) return &e.fn;
    }
    return nullptr;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.name);
    return out;
  }

 private:
  void Add(const char* name, Fn fn) { entries_.push_back({name, std::move(fn)}); }
  struct Entry {
    std::string name;
    Fn fn;
  };
  std::vector<Entry> entries_;
};

}  // namespace rw
