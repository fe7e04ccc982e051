#include "console/terminal/row_update.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "console/glyphs.h"

namespace console::terminal {

namespace {

// The library's figure for a move it cannot make.
constexpr int kInfinity = 1000000;
// A move to a column within this distance of either edge, or no further than
// this from where the cursor is, is worth pricing the relative tactics for;
// any other goes by direct address at once.
constexpr int kLongDistance = 7;
// The tab stops of the terminals verified: every 8 columns. The library, as
// built here, moves by no tabs; the tab capabilities are compared all the
// same, so that a terminal unlike those the model was proven on is refused.
constexpr int kTabWidth = 8;
// The longest run of equal cells written in a row, and of unchanged cells
// between changed ones, that the refresh is sure to write cell by cell: a
// longer one may go out as a repeat or an erase of characters, or be moved
// over, which the model does not reproduce.
constexpr int kLongestRun = 4;

// The verified forms, and the length of each as the library prices it (the
// parametrised ones with the parameter 23).
constexpr std::string_view kCup = "\x1b[%i%p1%d;%p2%dH";  // "\e[24;24H"
constexpr std::string_view kHpa = "\x1b[%i%p1%dG";        // "\e[24G"
constexpr std::string_view kVpa = "\x1b[%i%p1%dd";        // "\e[24d"
constexpr std::string_view kCub = "\x1b[%p1%dD";          // "\e[23D"
constexpr std::string_view kCuf = "\x1b[%p1%dC";
constexpr std::string_view kCud = "\x1b[%p1%dB";
constexpr std::string_view kCub1 = "\b";
constexpr std::string_view kCuf1 = "\x1b[C";
constexpr std::string_view kCr = "\r";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kCud1 = "\n";
constexpr std::string_view kHt = "\t";
constexpr std::string_view kCbt = "\x1b[Z";
constexpr int kCupLength = 8;
constexpr int kParamLength = 5;  // hpa, vpa, cub, cuf, cud

}  // namespace

std::optional<RowUpdateModel> RowUpdateModel::verify(const TerminalMoves& t) {
  bool same = t.cup == kCup && t.hpa == kHpa && t.vpa == kVpa && t.cub == kCub && t.cuf == kCuf &&
              t.cud == kCud && t.cub1 == kCub1 && t.cuf1 == kCuf1 && t.cr == kCr &&
              t.home == kHome && t.cud1 == kCud1 && t.ht == kHt && t.initTabs == kTabWidth &&
              (t.cbt.empty() || t.cbt == kCbt) && t.ll.empty() && t.rmp.empty() && !t.autoLeft &&
              !t.tabsMagic && !t.tildeGlitch && !t.hardTabsOff;
  if (!same) return std::nullopt;
  RowUpdateModel model;
  // The time of one character in tenths of a millisecond, 9 bits a character.
  model.charTime_ = std::max(1L, 90000 / (t.baud > 0 ? t.baud : 9600));
  model.utf8_ = t.utf8;
  return model;
}

// The glyphs sent as their bytes: printable ASCII, and on a UTF-8 terminal
// the printable Latin-1 letters and signs, less those the library also knows
// as line-drawing characters (pound, degree, plus-minus, middle dot) and the
// soft hyphen.
bool RowUpdateModel::sendable(const RowCell& cell) const {
  if (!cell.plain) return false;
  char32_t g = cell.glyph;
  if (g >= 0x20 && g < 0x7F) return true;
  if (!utf8_ || g < 0xA1 || g > 0xFF) return false;
  return g != 0xA3 && g != 0xB0 && g != 0xB1 && g != 0xB7 && g != 0xAD;
}

// The relative move from (fromRow, fromCol) to (row, col), rows only
// downward: its cost, and, when `out` is given, its bytes appended to it.
int RowUpdateModel::relative(std::span<const RowCell> wanted, int fromRow, int fromCol, int row,
                             int col, std::string* out) const {
  int vcost = 0;
  if (row != fromRow) {
    if (row < fromRow) return kInfinity;
    // Row address first; the parametrised move down costs as much, and is
    // taken only when cheaper; one line down is a newline, not used while
    // newlines are not translated.
    vcost = cost(kParamLength);
    if (out) *out += "\x1b[" + std::to_string(row + 1) + "d";
  }
  if (col == fromCol) return vcost;
  // The column address; the parametrised moves cost as much, never strictly
  // less, so they are never taken.
  int hcost = cost(kParamLength);
  int n = col > fromCol ? col - fromCol : fromCol - col;
  bool overwrite = false;
  int step = 0;
  if (col > fromCol) {
    // Moving right over plain ASCII cells in the colours of pair 0 is
    // writing them again, one character a cell; else one cursor-right each.
    overwrite = true;
    for (int i = 0; overwrite && i < n; ++i) {
      const RowCell& cell = wanted[static_cast<std::size_t>(fromCol + i)];
      overwrite = cell.plain && cell.glyph < 0x80;
    }
    step = overwrite ? n * charTime_ : n * cost(static_cast<int>(kCuf1.size()));
  } else {
    step = n * cost(static_cast<int>(kCub1.size()));
  }
  bool stepping = step < hcost;
  if (out) {
    if (!stepping) {
      *out += "\x1b[" + std::to_string(col + 1) + "G";
    } else if (col < fromCol) {
      out->append(static_cast<std::size_t>(n), kCub1[0]);
    } else {
      for (int i = 0; i < n; ++i) {
        if (overwrite) {
          *out += static_cast<char>(wanted[static_cast<std::size_t>(fromCol + i)].glyph);
        } else {
          *out += kCuf1;
        }
      }
    }
  }
  return vcost + (stepping ? step : hcost);
}

// The library's move from column `from` to column `to` of row `row`, appended
// to `out`: direct address, unless one of the local tactics is strictly
// cheaper (relative, carriage return then relative, home then relative, in
// that order, each taken only when it beats the best before it).
void RowUpdateModel::move(std::span<const RowCell> wanted, int row, int from, int to,
                          std::string& out) const {
  if (from == to) return;
  int columns = static_cast<int>(wanted.size());
  bool notLocal =
      to > kLongDistance && to < columns - 1 - kLongDistance && std::abs(to - from) > kLongDistance;
  int tactic = 0;
  int use = cost(kCupLength);
  if (!notLocal) {
    if (int c = relative(wanted, row, from, row, to, nullptr); c < use) {
      tactic = 1;
      use = c;
    }
    if (int c = cost(1) + relative(wanted, row, 0, row, to, nullptr); c < use) {
      tactic = 2;
      use = c;
    }
    if (int c = cost(3) + relative(wanted, 0, 0, row, to, nullptr); c < use) tactic = 3;
  }
  switch (tactic) {
    case 0:
      out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(to + 1) + "H";
      break;
    case 1:
      relative(wanted, row, from, row, to, &out);
      break;
    case 2:
      out += kCr;
      relative(wanted, row, 0, row, to, &out);
      break;
    default:
      out += kHome;
      relative(wanted, 0, 0, row, to, &out);
      break;
  }
}

std::optional<std::string> RowUpdateModel::bytes(std::span<const RowCell> shown,
                                                 std::span<const RowCell> wanted, int row,
                                                 int park) const {
  int columns = static_cast<int>(wanted.size());
  if (static_cast<int>(shown.size()) != columns || columns < 2 || park < 0 || park >= columns) {
    return std::nullopt;
  }
  auto at = [](std::span<const RowCell> cells, int col) -> const RowCell& {
    return cells[static_cast<std::size_t>(col)];
  };
  int first = 0;
  while (first < columns && same(at(shown, first), at(wanted, first))) ++first;
  if (first == columns) return std::string();
  int last = columns - 1;
  while (same(at(shown, last), at(wanted, last))) --last;
  // The last column moves the cursor past the edge (wrapping, or not).
  if (last == columns - 1) return std::nullopt;
  for (int col = first; col <= last; ++col) {
    if (!sendable(at(wanted, col))) return std::nullopt;
  }
  // A row that opens with spaces may be cleared from its start instead: only
  // when the changed cells lie past the first cell unlike the opening one is
  // that out of the question.
  if (at(wanted, 0).space) {
    bool unlike = false;
    for (int col = 1; col < first && !unlike; ++col) unlike = !same(at(wanted, col), at(wanted, 0));
    if (!unlike) return std::nullopt;
  }
  // A row that ends with spaces may be cleared to its end, or have cells
  // inserted or deleted, unless the last cell unlike the closing one is the
  // same before and after and lies at or past the changed cells.
  if (const RowCell& blank = at(wanted, columns - 1); blank.space) {
    int shownLast = columns - 1;
    while (shownLast > first && same(at(shown, shownLast), blank)) --shownLast;
    int wantedLast = columns - 1;
    while (wantedLast > first && same(at(wanted, wantedLast), blank)) --wantedLast;
    if (shownLast != wantedLast || wantedLast < last) return std::nullopt;
  }
  // A row of one cell throughout may be cleared to the end of the screen.
  if (std::all_of(wanted.begin(), wanted.end(),
                  [&](const RowCell& cell) { return same(cell, wanted.front()); })) {
    return std::nullopt;
  }
  int equal = 1;
  int unchanged = 0;
  for (int col = first + 1; col <= last; ++col) {
    equal = same(at(wanted, col), at(wanted, col - 1)) ? equal + 1 : 1;
    unchanged = same(at(wanted, col), at(shown, col)) ? unchanged + 1 : 0;
    if (equal > kLongestRun || unchanged > kLongestRun) return std::nullopt;
  }
  std::string out;
  move(wanted, row, park, first, out);
  for (int col = first; col <= last; ++col) out += utf8Of(at(wanted, col).glyph);
  move(wanted, row, last + 1, park, out);
  return out;
}

}  // namespace console::terminal
