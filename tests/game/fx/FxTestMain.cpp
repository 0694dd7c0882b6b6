// Effect tests run without a window: the offscreen video driver is set by the test runner.
#include <gtest/gtest.h>

#include "engine/content/Content.h"

namespace {
struct ContentRoot : ::testing::Environment {
  void SetUp() override { rw::Content::SetRoots({std::string(RW_SOURCE_DIR) + "/content"}); }
};
[[maybe_unused]] auto* const kEnv = ::testing::AddGlobalTestEnvironment(new ContentRoot);
}  // namespace
