// A random pick from a list.
#pragma once

#include <iterator>
#include <ranges>

#include "engine/core/Random.h"

namespace rw::game {

class ListUtils {
 public:
  // A uniformly chosen element, or the element type's empty value for an empty list; an empty
  // list draws no random number.
  template <std::ranges::random_access_range List>
  static std::ranges::range_value_t<List> Random(const List& list) {
    auto count = std::ranges::size(list);
    if (count == 0) return {};
    int index = rw::Random::Range(0, static_cast<int>(count));
    return *(std::ranges::begin(list) + index);
  }

  // The same, for a list that may be missing.
  template <std::ranges::random_access_range List>
  static std::ranges::range_value_t<List> Random(const List* list) {
    if (list == nullptr) return {};
    return Random(*list);
  }
};

}  // namespace rw::game
