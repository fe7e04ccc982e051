/*
 * Checks the screen diff by round trip as well as by exact runs. Tests build a wanted screen by
 * editing a copy of a common starting one, diff the two, and apply the runs to what was shown,
 * which must then equal the wanted screen. Cursor clamping is checked separately.
 */
#include "console/terminal/screen_diff.h"

#include <gtest/gtest.h>

#include <string_view>

namespace console::terminal {
namespace {

void put(Screen& screen, int row, int col, std::string_view text, std::uint8_t fg = 6,
         std::uint8_t bg = 0) {
  // Nothing here wraps or clips, so the text must fit between `col` and column 80.
  for (char ch : text) screen.at(row, col++) = Cell{static_cast<std::uint8_t>(ch), fg, bg};
}

// The menu-like screen the tests start from.
Screen menuScreen() {
  Screen screen;
  put(screen, 1, 20, " Verbal Skill Building: Analogy ", 0, 11);
  put(screen, 4, 25, "[A]   Function");
  put(screen, 2, 68, "10:00:00", 11, 0);
  return screen;
}

// Applying the runs to what the terminal showed gives the wanted screen.
void expectReaches(const Screen* shown, const Screen& wanted, int rows = Screen::kRows) {
  Screen result = shown ? *shown : Screen{};
  // A cell that the runs wrongly skipped would keep this text and fail the comparison.
  if (!shown) put(result, 1, 1, "garbage the unknown terminal held");
  applyRuns(changedRuns(shown, wanted, rows), result);
  for (int row = 1; row <= rows; ++row) EXPECT_EQ(result.rowText(row), wanted.rowText(row));
  // Compares whole cells, so a wrong colour fails too.
  EXPECT_TRUE(std::equal(result.cells.begin(), result.cells.begin() + rows * Screen::kCols,
                         wanted.cells.begin()));
}

TEST(ScreenDiff, UnchangedScreenNeedsNothing) {
  Screen screen = menuScreen();
  EXPECT_TRUE(changedRuns(&screen, screen, 25).empty());
}

TEST(ScreenDiff, ClockTickIsOneShortRun) {
  Screen before = menuScreen();
  Screen after = before;
  put(after, 2, 68, "10:00:01", 11, 0);
  std::vector<CellRun> runs = changedRuns(&before, after, 25);
  ASSERT_EQ(runs.size(), 1u);
  // The clock fills columns 68 to 75, and only its last digit differs.
  EXPECT_EQ(runs[0], (CellRun{2, 75, 11, 0, "1"}));
  expectReaches(&before, after);
}

TEST(ScreenDiff, ColourChangeAloneIsRewrittenAndSplitsRuns) {
  Screen before = menuScreen();
  Screen after = before;
  put(after, 4, 25, "[A]", 11, 0);  // same codes, other colour
  // Columns 28 to 30 held spaces in 6 on 0; this run touches the previous one, and only the
  // foreground, 11 against 6, separates them.
  put(after, 4, 28, "XYZ");
  std::vector<CellRun> runs = changedRuns(&before, after, 25);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (CellRun{4, 25, 11, 0, "[A]"}));
  EXPECT_EQ(runs[1], (CellRun{4, 28, 6, 0, "XYZ"}));
  expectReaches(&before, after);
}

TEST(ScreenDiff, UnknownTerminalIsPaintedWhole) {
  Screen wanted = menuScreen();
  // Eight characters from column 73 end at column 80.
  put(wanted, 25, 73, "row 25!!");  // last cell of the screen included
  expectReaches(nullptr, wanted);
}

TEST(ScreenDiff, RowsBeyondTheTerminalAreLeftOut) {
  Screen before = menuScreen();
  Screen after = before;
  put(after, 25, 1, "not shown on 24 rows");
  EXPECT_TRUE(changedRuns(&before, after, 24).empty());
  for (const CellRun& run : changedRuns(nullptr, after, 24)) EXPECT_LE(run.row, 24);
}

TEST(ScreenDiff, CursorIsClampedToTheTerminal) {
  Screen screen;
  screen.cursorRow = 24;
  screen.cursorCol = 81;  // just past column 80
  screen.cursorVisible = true;
  EXPECT_EQ(cursorPlace(screen, 25, 80), (CursorPlace{24, 80, true}));
  screen.cursorRow = 25;
  screen.cursorVisible = false;
  // The column is still 81: the screen's 80 columns limit it, not the terminal's 132.
  EXPECT_EQ(cursorPlace(screen, 24, 132), (CursorPlace{24, 80, false}));
}

}  // namespace
}  // namespace console::terminal
