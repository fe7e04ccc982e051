#include "console/terminal/key_map.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/glyphs.h"
#include "console/keys.h"

namespace console::terminal {
namespace {

struct CodeRow {
  int code;
  int scan;  // 0: the key is Enter or Backspace, given by `plain`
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
    CodeRow{curses_key::kBackTab, 15, 0},  // Shift+Tab
    CodeRow{curses_key::kEnter, 0, kEnter},
    CodeRow{curses_key::kBackspace, 0, '\b'},
};

// The PC scan code of function key `n` (1 to 12) with a modifier: the first
// ten and the last two are numbered apart.
struct FunctionRow {
  int firstTen;      // scan code of F1; F2 to F10 follow
  int elevenTwelve;  // scan code of F11; F12 follows
};
constexpr FunctionRow kPlain{kF1, kF11};
constexpr FunctionRow kShift{kShiftF1, kF11 + 2};
constexpr FunctionRow kCtrl{kCtrlF1, kF11 + 4};
constexpr FunctionRow kAltF{kAltF1, kF11 + 6};

std::optional<int> functionScan(int number) {
  // The terminal's F1 to F60 in groups of twelve: plain, Shift, Ctrl,
  // Ctrl+Shift (no PC code), Alt.
  if (number < 1 || number > 60) return std::nullopt;
  int group = (number - 1) / 12;
  int n = (number - 1) % 12 + 1;
  const FunctionRow* row = nullptr;
  switch (group) {
    case 0:
      row = &kPlain;
      break;
    case 1:
      row = &kShift;
      break;
    case 2:
      row = &kCtrl;
      break;
    case 4:
      row = &kAltF;
      break;
    default:
      return std::nullopt;
  }
  return n <= 10 ? row->firstTen + n - 1 : row->elevenTwelve + n - 11;
}

// The keys of the PC keyboard's main block by scan code, unshifted.
constexpr std::string_view kMainBlock[] = {
    {},                                // 0
    "\x1b",                            // 1 Escape
    "1234567890-=\b\tqwertyuiop[]\r",  // 2 to 28
    {},                                // 29 Ctrl
    "asdfghjkl;'`",                    // 30 to 41
    {},                                // 42 left Shift
    "\\zxcvbnm,./",                    // 43 to 53
};
constexpr int kBlockStart[] = {0, 1, 2, 29, 30, 42, 43};

std::optional<int> mainBlockScan(char ch) {
  for (std::size_t i = 0; i < std::size(kMainBlock); ++i) {
    std::size_t at = kMainBlock[i].find(ch);
    if (!kMainBlock[i].empty() && at != std::string_view::npos) {
      return kBlockStart[i] + static_cast<int>(at);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string keyOfCode(int code) {
  if (code > curses_key::kF0 && code <= curses_key::kF0 + 63) {
    std::optional<int> scan = functionScan(code - curses_key::kF0);
    return scan ? extended(*scan) : unmapped();
  }
  for (const CodeRow& row : kCodes) {
    if (row.code != code) continue;
    if (row.scan == 0) return std::string(1, row.plain);
    return extended(row.scan);
  }
  return unmapped();
}

std::string keyOfChar(char32_t ch) {
  switch (ch) {
    case '\r':
    case '\n':
      return std::string(1, kEnter);
    case 0x7F:
      return std::string("\b");
    case 0:
      return extended(3);
    default:
      break;
  }
  if (ch < 0x20) return std::string(1, static_cast<char>(ch));
  std::optional<std::uint8_t> code = codeOf(ch);
  if (!code) return unmapped();
  return std::string(1, static_cast<char>(*code));
}

std::string keyOfAlt(char32_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  if (ch == '\n' || ch == 0x7F) ch = ch == '\n' ? '\r' : '\b';
  if (ch >= '1' && ch <= '9') return extended(kAlt1 + static_cast<int>(ch - '1'));
  if (ch == '0') return extended(kAlt1 + 9);
  if (ch == '-') return extended(kAlt1 + 10);
  if (ch == '=') return extended(kAlt1 + 11);
  if (ch == '\t') return extended(165);
  if (ch > 0 && ch < 0x80) {
    if (std::optional<int> scan = mainBlockScan(static_cast<char>(ch))) return extended(*scan);
  }
  return unmapped();
}

}  // namespace console::terminal
