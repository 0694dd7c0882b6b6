// --check and --describe.
#include "app/Authoring.h"

#include <iostream>

#include "engine/content/Content.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/Describe.h"

namespace rw::app {

// Both commands print their result to stdout and hand back the exit code. The check collects its
// findings in one report and prints faults, then warnings, then the totals. The reference lookup
// writes to stderr only when the type is unknown.
int RunCheck() {
  const CheckReport report = CheckContent();
  for (const auto& e : report.faults) std::cout << e.what() << "\n";
  for (const auto& w : report.warnings) std::cout << w.file << ": warning: " << w.message << "\n";
  // Only a count of exactly 1 drops the "s": 0 gives "0 faults".
  const auto plural = [](size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  std::cout << plural(report.faults.size(), "fault") << ", "
            << plural(report.warnings.size(), "warning") << " in "
            << Content::Roots().front().string() << "\n";
  // Warnings alone leave the code at 0.
  return report.faults.empty() ? 0 : 2;
}

int RunDescribe(const std::string& type) {
  auto text = DescribeComponents(type);
  if (!text) {
    std::cerr << "rungway: --describe " << type << ": no component of that type (see --describe)\n";
    return 2;
  }
  std::cout << *text;
  return 0;
}

}  // namespace rw::app
