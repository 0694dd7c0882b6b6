// The emoji sprites: every face is drawn, round and happy-yellow, and the shipped PNGs exist.
#include <filesystem>

#include <gtest/gtest.h>

#include "tools/emoji/EmojiArt.h"

namespace rw::emoji {
namespace {

TEST(Emoji, AtLeastFourDistinctRoundYellowFacesShipAsSprites) {
  ASSERT_GE(Names().size(), 4u);
  std::vector<std::vector<uint8_t>> drawn;
  for (const std::string& name : Names()) {
    SCOPED_TRACE(name);
    const Image img = Draw(name, 64);
    ASSERT_EQ(img.size, 64);
    // Clear corners, solid middle of the face, a warm yellow on the upper left of the forehead.
    EXPECT_EQ(img.Alpha(0, 0), 0);
    EXPECT_EQ(img.Alpha(63, 63), 0);
    EXPECT_EQ(img.Alpha(32, 50), 255);
    const uint8_t* cheek = img.Pixel(16, 14);
    EXPECT_GT(cheek[0], 200);
    EXPECT_GT(cheek[1], 130);
    EXPECT_LT(cheek[2], 120);
    for (auto& other : drawn) EXPECT_NE(other, img.rgba);
    drawn.push_back(img.rgba);
    EXPECT_TRUE(std::filesystem::exists(std::string(RW_SOURCE_DIR) + "/content/sprites/emoji_" +
                                        name + ".png"));
  }
  EXPECT_TRUE(Draw("frown", 64).rgba.empty());
}

}  // namespace
}  // namespace rw::emoji
