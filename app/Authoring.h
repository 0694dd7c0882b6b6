// The authoring commands of the executable: the content checker and the component reference.
#pragma once

#include <string>

namespace rw::app {

// Prints every fault of the content under Content::Roots(), one line each, then a count.
// Returns 2 when there is a fault, else 0.
int RunCheck();
// Prints the component reference (all of it, or one type's). Returns 2 for an unknown type.
int RunDescribe(const std::string& type);

}  // namespace rw::app
