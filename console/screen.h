// The screen model: 80 x 25 cells of code page 437 codes with a foreground and a
// background colour number (0 to 15 each), plus the cursor. Rows and columns are
// counted from 1 at this interface and from 0 inside the cell array; `index` is
// the one place that converts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Screen {
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  std::array<Cell, kRows * kCols> cells{};
  int cursorRow = 1;           // 1 to 25
  int cursorCol = 1;           // 1 to 81; 81 means "just past column 80"
  bool cursorVisible = false;  // shown only where the user types (Console::showCursor)

  static constexpr int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  Cell& at(int row, int col) { return cells[index(row, col)]; }
  const Cell& at(int row, int col) const { return cells[index(row, col)]; }

  // The codes of one row as text (code page 437 bytes), for tests and tools.
  std::string rowText(int row) const;

  friend bool operator==(const Screen&, const Screen&) = default;
};

}  // namespace console
