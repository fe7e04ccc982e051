#include "console/terminal/palette.h"

#include <gtest/gtest.h>

namespace console::terminal {
namespace {

TEST(Palette, FullColourUsesTrueCgaTones) {
  // Brown (170,85,0) is not dark yellow; light cyan (85,255,255) is not cyan.
  EXPECT_EQ(lookOf(6, 0, ColourDepth::full), (Look{130, 16, false, false}));
  EXPECT_EQ(lookOf(0, 11, ColourDepth::full), (Look{16, 87, false, false}));
  EXPECT_EQ(lookOf(15, 7, ColourDepth::full).fg, 231);
  for (int pc = 0; pc < 16; ++pc) EXPECT_GE(lookOf(pc, 0, ColourDepth::full).fg, 16);
}

TEST(Palette, FewerColours) {
  // PC blue, green, red bits become ANSI red, green, blue.
  EXPECT_EQ(lookOf(6, 0, ColourDepth::sixteen), (Look{3, 0, false, false}));
  EXPECT_EQ(lookOf(0, 11, ColourDepth::sixteen), (Look{0, 14, false, false}));
  EXPECT_EQ(lookOf(1, 4, ColourDepth::sixteen), (Look{4, 1, false, false}));
  EXPECT_EQ(lookOf(11, 0, ColourDepth::eight), (Look{6, 0, true, false}));
  EXPECT_EQ(lookOf(0, 11, ColourDepth::eight), (Look{0, 6, false, false}));
}

TEST(Palette, NoColourKeepsTheBarAndHighlightApart) {
  EXPECT_EQ(lookOf(6, 0, ColourDepth::none), (Look{-1, -1, false, false}));
  EXPECT_EQ(lookOf(0, 11, ColourDepth::none), (Look{-1, -1, false, true}));
  EXPECT_EQ(lookOf(11, 0, ColourDepth::none), (Look{-1, -1, true, false}));
  // Bold stands for the bright half of the colours, whichever colour it is.
  EXPECT_EQ(lookOf(14, 1, ColourDepth::none), (Look{-1, -1, true, true}));
  EXPECT_EQ(lookOf(7, 0, ColourDepth::none), (Look{-1, -1, false, false}));
}

}  // namespace
}  // namespace console::terminal
