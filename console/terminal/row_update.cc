#include "console/terminal/row_update.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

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

std::string decimal(int n) {
  return std::to_string(n);
}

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

std::string RowUpdateModel::glyphBytes(char32_t g) const {
  if (g < 0x80) return std::string(1, static_cast<char>(g));
  // Latin-1 only (sendable): two bytes of UTF-8.
  return {static_cast<char>(0xC0 | (g >> 6)), static_cast<char>(0x80 | (g & 0x3F))};
}

// The relative move from (fromRow, fromCol) to (row, col), rows only
// downward: its cost, and its bytes in `out` when asked for.
int RowUpdateModel::relative(std::span<const RowCell> wanted, int fromRow, int fromCol, int row,
                             int col, std::string* out) const {
  int vcost = 0;
  std::string vertical;
  if (row != fromRow) {
    if (row < fromRow) return kInfinity;
    // Row address first; the parametrised move down costs as much, and is
    // taken only when cheaper; one line down is a newline, not used while
    // newlines are not translated.
    vcost = cost(kParamLength);
    vertical = "\x1b[" + decimal(row + 1) + "d";
  }
  int hcost = 0;
  std::string horizontal;
  if (col != fromCol) {
    hcost = cost(kParamLength);
    horizontal = "\x1b[" + decimal(col + 1) + "G";
    // The parametrised moves cost as much as the column address: never
    // strictly cheaper, never taken.
    int step = 0;
    std::string steps;
    if (col > fromCol) {
      int at = fromCol;
      int n = col - at;
      // Moving right over plain ASCII cells in the colours of pair 0 is
      // writing them again: one character a cell.
      bool overwrite = n > 0;
      for (int i = 0; overwrite && i < n; ++i) {
        const RowCell& cell = wanted[static_cast<std::size_t>(at + i)];
        overwrite = cell.plain && cell.glyph < 0x80;
      }
      if (overwrite) {
        for (int i = 0; i < n; ++i)
          steps += glyphBytes(wanted[static_cast<std::size_t>(at + i)].glyph);
        step += n * charTime_;
      } else {
        for (int i = 0; i < n; ++i) steps += kCuf1;
        step += n * cost(static_cast<int>(kCuf1.size()));
      }
    } else {
      for (int i = 0; i < fromCol - col; ++i) steps += kCub1;
      step += (fromCol - col) * cost(1);
    }
    if (step < hcost) {
      hcost = step;
      horizontal = steps;
    }
  }
  if (out) *out = vertical + horizontal;
  return vcost + hcost;
}

// The library's move from column `from` to column `to` of row `row`.
std::string RowUpdateModel::move(std::span<const RowCell> wanted, int row, int from, int to) const {
  if (from == to) return {};
  int columns = static_cast<int>(wanted.size());
  std::string best = "\x1b[" + decimal(row + 1) + ";" + decimal(to + 1) + "H";
  int use = cost(kCupLength);
  bool notLocal =
      to > kLongDistance && to < columns - 1 - kLongDistance && std::abs(to - from) > kLongDistance;
  if (notLocal) return best;
  std::string bytes;
  if (int c = relative(wanted, row, from, row, to, nullptr); c < use) {
    use = c;
    relative(wanted, row, from, row, to, &bytes);
    best = bytes;
  }
  if (int c = relative(wanted, row, 0, row, to, nullptr); cost(1) + c < use) {
    use = cost(1) + c;
    relative(wanted, row, 0, row, to, &bytes);
    best = std::string(kCr) + bytes;
  }
  if (int c = relative(wanted, 0, 0, row, to, nullptr); cost(3) + c < use) {
    relative(wanted, 0, 0, row, to, &bytes);
    best = std::string(kHome) + bytes;
  }
  return best;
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
  while (first < columns && at(shown, first).id == at(wanted, first).id) ++first;
  if (first == columns) return std::string();
  int last = columns - 1;
  while (at(shown, last).id == at(wanted, last).id) --last;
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
    for (int col = 1; col < first && !unlike; ++col)
      unlike = at(wanted, col).id != at(wanted, 0).id;
    if (!unlike) return std::nullopt;
  }
  // A row that ends with spaces may be cleared to its end, or have cells
  // inserted or deleted, unless the last cell unlike the closing one is the
  // same before and after and lies at or past the changed cells.
  if (const RowCell& blank = at(wanted, columns - 1); blank.space) {
    int shownLast = columns - 1;
    while (shownLast > first && at(shown, shownLast).id == blank.id) --shownLast;
    int wantedLast = columns - 1;
    while (wantedLast > first && at(wanted, wantedLast).id == blank.id) --wantedLast;
    if (shownLast != wantedLast || wantedLast < last) return std::nullopt;
  }
  // A row of one cell throughout may be cleared to the end of the screen.
  if (std::all_of(wanted.begin(), wanted.end(),
                  [&](const RowCell& cell) { return cell.id == wanted.front().id; })) {
    return std::nullopt;
  }
  int equal = 1;
  int unchanged = 0;
  for (int col = first + 1; col <= last; ++col) {
    equal = at(wanted, col).id == at(wanted, col - 1).id ? equal + 1 : 1;
    unchanged = at(wanted, col).id == at(shown, col).id ? unchanged + 1 : 0;
    if (equal > kLongestRun || unchanged > kLongestRun) return std::nullopt;
  }
  std::string out = move(wanted, row, park, first);
  for (int col = first; col <= last; ++col) out += glyphBytes(at(wanted, col).glyph);
  out += move(wanted, row, last + 1, park);
  return out;
}

}  // namespace console::terminal
