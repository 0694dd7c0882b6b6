// UTF-8 decoding, the glyph atlas and rich-text layout.
#include <gtest/gtest.h>

#include "engine/render/Font.h"

namespace rw {
namespace {

// Follows text from bytes to placed quads: NextCodepoint decodes UTF-8, the font supplies a glyph
// for a code point, and LayoutText arranges the quads. The decoder cases need no font, while the
// layout tests share the default one and are skipped without it. Sizes are mostly compared with
// other measured sizes, so the checks do not hang on exact font metrics.
TEST(Utf8Test, DecodesAndReplacesBadBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codepoints;
  } cases[] = {
      {"$ 25", {'$', ' ', '2', '5'}},
      {"×2 ÷2", {0xD7, '2', ' ', 0xF7, '2'}},
      {"↑↓", {0x2191, 0x2193}},
      {"\xF0\x9F\x8E\x81", {0x1F381}},
      {"a\xFF"
       "b",
       {'a', 0xFFFD, 'b'}},
      {"\xE2\x86", {0xFFFD, 0xFFFD}},  // cut short
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    // NextCodepoint moves i forward itself, so it must consume at least one byte even on bad input
    // or this loop would not end. The truncated two-byte case yields two replacements, one per
    // byte.
    for (size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Default();
    if (!font) GTEST_SKIP() << "no DejaVu Sans Bold on this machine";
  }
  TextLayoutResult Layout(const std::string& text, TextLayoutOptions o = {}) {
    TextLayoutResult r;
    LayoutText(*font, text, o, r);
    return r;
  }
  std::shared_ptr<Font> font;
};

TEST_F(TextLayoutTest, SymbolsOfTheGatesHaveGlyphs) {
  for (uint32_t cp : {0xD7u, 0xF7u, 0x2191u, 0x2193u, uint32_t('$')}) {
    const Glyph& g = font->GetGlyph(cp);
    EXPECT_TRUE(g.present) << std::hex << cp;
    EXPECT_GT(g.size.x, 0) << std::hex << cp;
  }
  // Nine characters, of which three are spaces.
  EXPECT_EQ(Layout("×2 ÷2 ↑ ↓").quads.size(), 6u);
}

TEST_F(TextLayoutTest, CentresOnTheOriginAndBreaksLines) {
  TextLayoutResult one = Layout("$ 25");
  EXPECT_EQ(one.lineCount, 1);
  EXPECT_EQ(one.quads.size(), 3u) << "spaces have no quad";
  // The two edges cancel out when the box is centred, as with -30 and 30.
  EXPECT_NEAR(one.min.x + one.max.x, 0.0f, 1e-3f);
  EXPECT_NEAR(one.min.y + one.max.y, 0.0f, 1e-3f);
  TextLayoutResult two = Layout("SPEED\nUP!!!");
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_NEAR(two.Size().y, 2 * one.Size().y, 1.0f);
  // The second line's glyphs lie below the first's (y grows downward).
  EXPECT_GT(two.quads.back().position.y, two.quads.front().position.y + one.Size().y * 0.5f);
}

TEST_F(TextLayoutTest, SizeTagsScaleTheirGlyphs) {
  TextLayoutResult r = Layout("A<size=50%>A</size>A");
  // Fatal, because the lines below index all three quads.
  ASSERT_EQ(r.quads.size(), 3u);
  EXPECT_NEAR(r.quads[1].size.y, r.quads[0].size.y * 0.5f, 1.0f);
  EXPECT_NEAR(r.quads[2].size.y, r.quads[0].size.y, 1e-3f);
  // Baselines line up: small and big glyph bottoms meet.
  EXPECT_NEAR(r.quads[1].position.y + r.quads[1].size.y, r.quads[0].position.y + r.quads[0].size.y,
              1.5f);
  // Unknown tags stay literal text; colour tags tint.
  EXPECT_EQ(Layout("<wave>").quads.size(), 6u);
  TextLayoutResult c = Layout("<color=#FF0000>R</color>W");
  EXPECT_EQ(c.quads[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(c.quads[1].color, glm::vec4(1));
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndAligns) {
  TextLayoutOptions o;
  o.fontSize = 20;
  glm::vec2 word = MeasureText(*font, "money", o);
  // One word fits in a width of 1.5 words, but two words and a space do not, so three words take
  // three lines.
  o.maxWidth = word.x * 1.5f;
  o.box = {o.maxWidth, 200};
  o.align = TextAlign::Left;
  o.valign = TextVAlign::Top;
  TextLayoutResult r = Layout("money money money", o);
  EXPECT_EQ(r.lineCount, 3);
  // With a box and left and top alignment the text starts at the box's corner, not centred on the
  // origin.
  EXPECT_NEAR(r.min.x, 0.0f, 1e-3f);
  EXPECT_NEAR(r.min.y, 0.0f, 1e-3f);
  o.align = TextAlign::Right;
  TextLayoutResult right = Layout("money", o);
  EXPECT_NEAR(right.max.x, o.maxWidth, 1e-2f);
}

TEST(FontTest, MissingFileIsAClearError) {
  std::string error;
  EXPECT_EQ(Font::Open("/nonexistent/font.ttf", 32, error), nullptr);
  // The message has to name the path that failed.
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

}  // namespace
}  // namespace rw
