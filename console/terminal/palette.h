// The PC's sixteen colour numbers on terminals of different colour depth: with
// 256 colours the nearest fixed xterm colour to the true CGA tone (the first 16
// indexes are skipped because users restyle them), with 16 the ANSI colours,
// with 8 the ANSI colours with bold for the bright half, and with none reverse
// video for a non-black background and bold for a bright foreground.
#pragma once

#include <cstdint>

namespace console::terminal {

enum class ColourDepth { none, eight, sixteen, full };

// How one foreground / background pair shows on the terminal. Colours are
// terminal colour numbers; -1 (only with ColourDepth::none) means the
// terminal's default.
struct Look {
  int fg;
  int bg;
  bool bold;
  bool reverse;
  friend bool operator==(const Look&, const Look&) = default;
};

Look lookOf(std::uint8_t fg, std::uint8_t bg, ColourDepth depth);

// The xterm 256-colour index (16 to 255) nearest to the colour r, g, b.
int nearestXterm256(int r, int g, int b);

}  // namespace console::terminal
