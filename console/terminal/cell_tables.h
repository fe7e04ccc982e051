// The two tables behind drawing a cell on the terminal, apart from the curses
// calls so each is tested on its own: which of the terminal's own line
// characters stands for a drawn code where no Unicode glyph can be shown, and
// the numbering of colour pairs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace console::terminal {

// The terminal's line-drawing characters the screens need.
enum class LineChar { none, horizontal, lowerRightCorner, leftArrow, upArrow, rightArrow };

// The line character that shows code page 437 code `code`, none for codes the
// screens do not draw with line characters.
LineChar lineCharOf(std::uint8_t code);

// Colour pair numbers for foreground / background pairs of terminal colours,
// handed out in the order they are first asked for. Pair 0 is the terminal's
// default colours; it can be given one pair of colours (see useDefault).
class PairTable {
 public:
  // `limit`: how many pairs the terminal has (pair 0 included).
  explicit PairTable(int limit) : limit_(limit) {}

  // Makes `fg`, `bg` the colours of pair 0.
  void useDefault(int fg, int bg) { numbers_[{fg, bg}] = 0; }

  struct Found {
    short number;
    bool isNew;  // the pair must be set up on the terminal before use
  };
  // The pair for `fg`, `bg`. When the terminal has no pair left, pair 0.
  Found pairFor(int fg, int bg);

 private:
  int limit_;
  int next_ = 1;
  std::map<std::pair<int, int>, short> numbers_;
};

}  // namespace console::terminal
