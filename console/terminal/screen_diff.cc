#include "console/terminal/screen_diff.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace console::terminal {

namespace {

// Cells compare as their bytes, so a row that did not change is found with one
// comparison of memory; most rows of most updates did not.
static_assert(std::has_unique_object_representations_v<Cell>);

bool sameRow(const Screen& a, const Screen& b, int row) {
  return std::memcmp(&a.at(row, 1), &b.at(row, 1), sizeof(Cell) * Screen::kCols) == 0;
}

}  // namespace

std::vector<CellRun> changedRuns(const Screen* shown, const Screen& wanted, int rows) {
  std::vector<CellRun> runs;
  rows = std::clamp(rows, 0, Screen::kRows);
  for (int row = 1; row <= rows; ++row) {
    if (shown && sameRow(*shown, wanted, row)) continue;
    CellRun* open = nullptr;  // the run the previous cell joined, if it changed
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = wanted.at(row, col);
      if (shown && shown->at(row, col) == cell) {
        open = nullptr;
        continue;
      }
      if (!open || open->fg != cell.fg || open->bg != cell.bg) {
        runs.push_back(CellRun{row, col, cell.fg, cell.bg, {}});
        open = &runs.back();
      }
      open->codes.push_back(static_cast<char>(cell.code));
    }
  }
  return runs;
}

void applyRuns(const std::vector<CellRun>& runs, Screen& screen) {
  for (const CellRun& run : runs) {
    for (std::size_t i = 0; i < run.codes.size(); ++i) {
      screen.at(run.row, run.col + static_cast<int>(i)) =
          Cell{static_cast<std::uint8_t>(run.codes[i]), run.fg, run.bg};
    }
  }
}

CursorPlace cursorPlace(const Screen& screen, int rows, int cols) {
  // The lower bound 1 keeps the clamp below valid even for a terminal of 0 rows.
  int lastRow = std::clamp(rows, 1, Screen::kRows);
  int lastCol = std::clamp(cols, 1, Screen::kCols);
  return CursorPlace{std::clamp(screen.cursorRow, 1, lastRow),
                     std::clamp(screen.cursorCol, 1, lastCol), screen.cursorVisible};
}

}  // namespace console::terminal
