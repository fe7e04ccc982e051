/*
 * Maps character codes to terminal line characters with a fixed switch, and numbers colour pairs
 * through a map that remembers each one handed out.
 */
#include "console/terminal/cell_tables.h"

namespace console::terminal {

LineChar lineCharOf(std::uint8_t code) {
  switch (code) {
    case 196:
    case 205:
      return LineChar::horizontal;
    case 217:
      return LineChar::lowerRightCorner;
    case 17:
    case 27:
    case 174:
      return LineChar::leftArrow;
    case 24:
      return LineChar::upArrow;
    case 26:
      return LineChar::rightArrow;
    default:
      return LineChar::none;
  }
}

PairTable::Found PairTable::pairFor(int fg, int bg) {
  auto found = numbers_.find({fg, bg});
  if (found != numbers_.end()) return {found->second, false};
  // Nothing is stored for a refused pair; with a limit of 4, numbers 1 to 3 are handed out.
  if (next_ >= limit_) return {0, false};
  short number = static_cast<short>(next_++);
  numbers_[{fg, bg}] = number;
  return {number, true};
}

}  // namespace console::terminal
