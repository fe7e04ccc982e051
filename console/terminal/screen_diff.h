// What a present has to write: the cells that differ between the screen the
// terminal shows and the screen wanted, as runs of same-coloured cells on one
// row, and where the cursor goes. Pure functions over two Screens, so the
// terminal back end only applies the result. Rows and columns count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace console::terminal {

// `codes.size()` cells from `row`, `col`, all in `fg` on `bg`.
struct CellRun {
  int row;
  int col;
  std::uint8_t fg;
  std::uint8_t bg;
  std::string codes;  // code page 437 codes
  friend bool operator==(const CellRun&, const CellRun&) = default;
};

// The runs that turn `shown` into `wanted` on rows 1 to `rows`. A null `shown`
// means the terminal's contents are unknown: every cell is written.
std::vector<CellRun> changedRuns(const Screen* shown, const Screen& wanted, int rows);

// Writes `runs` into `screen`: what the terminal shows after applying them.
void applyRuns(const std::vector<CellRun>& runs, Screen& screen);

// Where the terminal's cursor goes for `screen` on a terminal of `rows` rows
// and `cols` columns: the model's cursor, clamped (column 81, just past the
// last column, stays on column 80).
struct CursorPlace {
  int row;
  int col;
  bool visible;
  friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};
CursorPlace cursorPlace(const Screen& screen, int rows, int cols);

}  // namespace console::terminal
