// The live (active and enabled) components of one type, kept in a list their system walks
// every frame without searching the scene.
#pragma once

#include <algorithm>
#include <vector>

namespace rw {

template <class T>
class ActiveList {
 public:
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
  static void Add(T* item) {
    auto& v = Items();
    if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
  }
  // Keeps the order of the others: several look-ups take "the first one".
  static void Remove(T* item) {
    auto& v = Items();
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
  }
};

}  // namespace rw
