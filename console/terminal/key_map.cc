#include "console/terminal/key_map.h"

#include <array>

#include "console/glyphs.h"
#include "console/keys.h"

namespace console::terminal {
namespace {

struct CodeRow {
  int code;
  char scan;  // 0: the key is Enter or Backspace, given by `plain`
  char plain;
};

using namespace console::keys;

constexpr std::array kCodes = {
    CodeRow{curses_key::kLeft, kLeft, 0},
    CodeRow{curses_key::kRight, kRight, 0},
    CodeRow{curses_key::kUp, kUp, 0},
    CodeRow{curses_key::kDown, kDown, 0},
    CodeRow{curses_key::kHome, kHome, 0},
    CodeRow{curses_key::kFind, kHome, 0},
    CodeRow{curses_key::kKeypadUpperLeft, kHome, 0},
    CodeRow{curses_key::kEnd, kEnd, 0},
    CodeRow{curses_key::kSelect, kEnd, 0},
    CodeRow{curses_key::kKeypadLowerLeft, kEnd, 0},
    CodeRow{curses_key::kPageUp, kPageUp, 0},
    CodeRow{curses_key::kKeypadUpperRight, kPageUp, 0},
    CodeRow{curses_key::kPageDown, kPageDown, 0},
    CodeRow{curses_key::kKeypadLowerRight, kPageDown, 0},
    CodeRow{curses_key::kInsert, kInsert, 0},
    CodeRow{curses_key::kDelete, kDelete, 0},
    CodeRow{curses_key::kEnter, 0, kEnter},
    CodeRow{curses_key::kBackspace, 0, '\b'},
};

}  // namespace

std::optional<std::string> keyOfCode(int code) {
  if (code >= curses_key::kF0 + 1 && code <= curses_key::kF0 + 10) {
    return extended(static_cast<char>(kF1 + (code - curses_key::kF0 - 1)));
  }
  for (const CodeRow& row : kCodes) {
    if (row.code != code) continue;
    if (row.scan == 0) return std::string(1, row.plain);
    return extended(row.scan);
  }
  return std::nullopt;
}

std::optional<std::string> keyOfChar(char32_t ch) {
  switch (ch) {
    case '\r':
    case '\n':
      return std::string(1, kEnter);
    case '\b':
    case 0x7F:
      return std::string("\b");
    case '\t':
    case 0x1B:
      return std::string(1, static_cast<char>(ch));
    default:
      break;
  }
  if (ch < 0x20) return std::nullopt;
  std::optional<std::uint8_t> code = codeOf(ch);
  if (!code) return std::nullopt;
  return std::string(1, static_cast<char>(*code));
}

}  // namespace console::terminal
