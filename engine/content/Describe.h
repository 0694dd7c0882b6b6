// The component reference, taken from the registered components' own field and method tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rw {

// Markdown for every registered component, or for `only` (nothing when no component has that
// name).
std::optional<std::string> DescribeComponents(std::string_view only = {});

}  // namespace rw
