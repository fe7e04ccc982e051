// The code page 437 glyph table: the codes the programs draw, and the way back
// from a glyph to its code.
#include "console/glyphs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace console {
namespace {

TEST(Glyphs, TheCodesThatMatter) {
  const std::vector<std::pair<int, char32_t>> cases = {
      {0, U' '},                                            // shows as a blank
      {1, U'\u263A'},                                       // smiling face
      {17, U'\u25C4'},                                      // left-pointing pointer
      {24, U'\u2191'},                                      // arrows of the navigation line
      {26, U'\u2192'},  {27, U'\u2190'}, {127, U'\u2302'},  // house
      {174, U'\u00AB'},                                     // timer marker
      {196, U'\u2500'},                                     // rule of row 23
      {205, U'\u2550'},                                     // timer bar
      {217, U'\u2518'}, {'A', U'A'},
  };
  for (const auto& [code, glyph] : cases) {
    EXPECT_EQ(glyphOf(static_cast<std::uint8_t>(code)), glyph) << code;
  }
  EXPECT_EQ(glyphUtf8(205), "\u2550");
  EXPECT_EQ(glyphUtf8(174), "\u00AB");
  EXPECT_EQ(glyphUtf8('x'), "x");
}

TEST(Glyphs, CodeOfInvertsGlyphOf) {
  for (int code = 1; code <= 255; ++code) {
    char32_t glyph = glyphOf(static_cast<std::uint8_t>(code));
    EXPECT_EQ(codeOf(glyph), std::optional<std::uint8_t>(code)) << code;
  }
}

TEST(Glyphs, AsciiControlsHaveNoCode) {
  for (char32_t ch = 0; ch < 0x20; ++ch) EXPECT_EQ(codeOf(ch), std::nullopt) << int(ch);
  EXPECT_EQ(codeOf(0x7F), std::nullopt);
  EXPECT_EQ(codeOf(U'\u4E00'), std::nullopt);
}

}  // namespace
}  // namespace console
