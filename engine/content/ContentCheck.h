// The content checker: loads every scene, template, data asset, material and text table of a
// content folder without running a frame, and reports every fault it finds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/content/Faults.h"

namespace rw {

struct ContentWarning {
  std::string file;
  std::string message;
};

struct CheckReport {
  std::vector<ContentError> faults;
  std::vector<ContentWarning> warnings;
};

// Checks the content under Content::Roots(); the first root is the authored folder whose files
// must all be used. Clears the content caches before and after.
CheckReport CheckContent();

// A loader for files of one folder that no scene or data type covers (materials, say).
// `prefix` is a content path prefix such as "materials/".
void RegisterContentKind(std::string prefix,
                         std::function<void(const std::string& relPath, Faults& faults)> check);

}  // namespace rw
