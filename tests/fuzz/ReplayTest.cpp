// Replays the fuzz corpus (seeds and every crash found) through the harnesses as ordinary tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/FuzzHarness.h"

namespace rw::fuzz {
namespace {

// Reads each entry of a corpus folder as raw bytes and expects the given harness to return 0 for
// it. The tests below pair a folder with its harness, and an exception that escapes fails the
// test.
void ReplayFolder(const char* name, int (*harness)(const uint8_t*, size_t)) {
  const auto dir = std::filesystem::path(RW_SOURCE_DIR) / "tests/fuzz/corpus" / name;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Names the corpus file in a failure reported during this iteration.
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(harness(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    // Counted so that a folder without inputs fails instead of passing with nothing replayed.
    ++files;
  }
  EXPECT_GT(files, 0) << "the corpus folder is empty: " << dir;
}

TEST(FuzzCorpus, Content) {
  ReplayFolder("content", FuzzContent);
}
TEST(FuzzCorpus, Save) {
  ReplayFolder("save", FuzzSave);
}
TEST(FuzzCorpus, Input) {
  ReplayFolder("input", FuzzInput);
}
TEST(FuzzCorpus, Cli) {
  ReplayFolder("cli", FuzzCli);
}
TEST(FuzzCorpus, Media) {
  ReplayFolder("media", FuzzMedia);
}

}  // namespace
}  // namespace rw::fuzz
