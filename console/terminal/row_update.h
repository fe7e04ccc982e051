// The bytes of a small update of one row, worked out the way the curses
// library's refresh works them out, so that the terminal back end can send
// them itself while a drill waits (a clock digit, a timer marker step) and
// spare the library's refresh, whose cursor-movement search is nearly all of
// the cost of such an update. No curses here: the back end reads the
// library's cells and capabilities and hands them over as plain values.
//
// What is reproduced, and only for terminals whose movement capabilities are
// exactly the ANSI forms listed in RowUpdateModel::verify:
// - how the refresh finds the cells to write on a row that changed (from the
//   first to the last differing cell, rewriting the unchanged cells between),
//   for the rows where neither clearing at either end of the row nor a
//   repeat or erase of characters can come into it;
// - the cursor movement before and after, with the library's tactics (direct
//   address, relative, carriage return then relative, home then relative),
//   costs (each string's characters times the time of one character at the
//   output speed, the parametrised ones priced with the parameter 23) and
//   tie-breaking (a later tactic only when strictly cheaper), including
//   moving right by writing the cells again when they are plain.
// Whatever falls outside is refused, and the library draws it as ever.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace console::terminal {

// One cell of a row as the library holds it. `bytes` are the cell's bytes,
// which the library compares to tell cells apart. `plain`: one character of
// one column in colour pair 0 with no attribute, which the refresh writes as
// its bytes with no attribute change; `glyph` is then that character.
struct RowCell {
  std::array<std::uint64_t, 4> bytes{};
  bool plain = false;
  char32_t glyph = U' ';
  bool space = false;  // a space, whatever its colours and attributes
};

inline bool same(const RowCell& a, const RowCell& b) {
  return a.bytes[0] == b.bytes[0] && a.bytes[1] == b.bytes[1] && a.bytes[2] == b.bytes[2] &&
         a.bytes[3] == b.bytes[3];
}

// The terminal as the library's cursor movement sees it.
struct TerminalMoves {
  // A capability string as the terminal description holds it; empty: absent.
  std::string cup, hpa, vpa, cub1, cub, cuf1, cuf, cr, home, cud1, cud, ll, ht, cbt, rmp;
  int initTabs = -1;         // it
  bool autoLeft = false;     // bw
  bool tabsMagic = false;    // xt
  bool tildeGlitch = false;  // hz
  bool hardTabsOff = false;  // the library was told to use no hard tabs
  long baud = 0;             // the output speed the library priced its moves at
  bool utf8 = false;         // glyphs other than ASCII go out as UTF-8
};

class RowUpdateModel {
 public:
  // The model for `terminal`, or nullopt when its capabilities are not those
  // the model was verified for.
  static std::optional<RowUpdateModel> verify(const TerminalMoves& terminal);

  // The bytes the library's refresh sends when row `row` (0-based) of a
  // screen as wide as the rows turns from `shown` into `wanted` and nothing
  // else changes, the cursor being at (`row`, `park`) before and after;
  // nullopt when the update is not one the model reproduces. Empty when the
  // rows are alike.
  std::optional<std::string> bytes(std::span<const RowCell> shown, std::span<const RowCell> wanted,
                                   int row, int park) const;

 private:
  RowUpdateModel() = default;
  int cost(int characters) const { return characters * charTime_; }
  void move(std::span<const RowCell> wanted, int row, int from, int to, std::string& out) const;
  bool sendable(const RowCell& cell) const;
  int relative(std::span<const RowCell> wanted, int fromRow, int fromCol, int row, int col,
               std::string* out) const;

  int charTime_ = 1;
  bool utf8_ = false;
};

}  // namespace console::terminal
