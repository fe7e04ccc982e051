#include "console/terminal/palette.h"

#include <array>

namespace console::terminal {
namespace {

struct Rgb {
  int r, g, b;
};

// The CGA tones of the PC's colours 0 to 15.
constexpr std::array<Rgb, 16> kCga = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// PC colour order is blue, green, red in bits 0 to 2; ANSI order is red, green, blue.
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

Rgb xtermRgb(int index) {
  if (index >= 232) {
    int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  int cube = index - 16;
  return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

}  // namespace

int nearestXterm256(int r, int g, int b) {
  int best = 16;
  long bestDistance = -1;
  for (int index = 16; index < 256; ++index) {
    Rgb c = xtermRgb(index);
    long distance =
        long(c.r - r) * (c.r - r) + long(c.g - g) * (c.g - g) + long(c.b - b) * (c.b - b);
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

Look lookOf(std::uint8_t fg, std::uint8_t bg, ColourDepth depth) {
  // The nearest xterm colours of the sixteen PC colours, found once: every
  // cell drawn asks for them.
  static const std::array<int, 16> kXterm = [] {
    std::array<int, 16> indexes{};
    for (std::size_t i = 0; i < kCga.size(); ++i) {
      indexes[i] = nearestXterm256(kCga[i].r, kCga[i].g, kCga[i].b);
    }
    return indexes;
  }();
  fg &= 15;
  bg &= 15;
  switch (depth) {
    case ColourDepth::full:
      return {kXterm[fg], kXterm[bg], false, false};
    case ColourDepth::sixteen:
      return {kAnsi[fg & 7] + (fg & 8), kAnsi[bg & 7] + (bg & 8), false, false};
    case ColourDepth::eight:
      return {kAnsi[fg & 7], kAnsi[bg & 7], (fg & 8) != 0, false};
    case ColourDepth::none:
      break;
  }
  return {-1, -1, (fg & 8) != 0, bg != 0};
}

}  // namespace console::terminal
