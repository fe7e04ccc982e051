/*
 * Checks the three key-string functions by running tables of inputs and comparing each result byte
 * for byte. Expected strings come from key names through one helper and from PC scan codes through
 * another, so most rows show no raw bytes. A few expectations spell the bytes out, which ties the
 * helpers themselves to the real format.
 */
#include "console/terminal/key_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/keys.h"

namespace console::terminal {
namespace {

// The name must be one keys::byName knows, because the result is dereferenced without a check.
std::string named(const char* name) {
  return *keys::byName(name);
}

std::string pc(int scan);

TEST(KeyMap, FunctionKeyCodes) {
  struct Row {
    int code;
    const char* key;
  };
  const Row rows[] = {
      {curses_key::kLeft, "Left"},
      {curses_key::kRight, "Right"},
      {curses_key::kUp, "Up"},
      {curses_key::kDown, "Down"},
      {curses_key::kHome, "Home"},
      {curses_key::kKeypadUpperLeft, "Home"},
      {curses_key::kFind, "Home"},
      {curses_key::kEnd, "End"},
      {curses_key::kKeypadLowerLeft, "End"},
      {curses_key::kSelect, "End"},
      {curses_key::kPageUp, "PageUp"},
      {curses_key::kKeypadUpperRight, "PageUp"},
      {curses_key::kPageDown, "PageDown"},
      {curses_key::kKeypadLowerRight, "PageDown"},
      {curses_key::kInsert, "Insert"},
      {curses_key::kDelete, "Delete"},
      {curses_key::kEnter, "Enter"},
      {curses_key::kBackspace, "Backspace"},
      {curses_key::kF0 + 1, "F1"},
      {curses_key::kF0 + 10, "F10"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(keyOfCode(row.code), named(row.key)) << row.key;
  }
  // The length is explicit because the string starts with a NUL, which would otherwise end it at
  // once.
  EXPECT_EQ(named("Left"), std::string("\0K", 2));  // code 0, scan code 75
}

std::string pc(int scan) {
  return keys::extended(scan);
}

// Every key gives a key string: the PC's code where the PC has the key, the
// key no map accepts where it has none.
TEST(KeyMap, KeysBeyondTheMappedOnes) {
  struct Row {
    int code;
    std::string key;
  };
  // F24 falls in the second group of twelve as its key 12, so it gives F12's code plus 2: 134 + 2
  // = 136. F63 is within the range keyOfCode accepts but past the 60 that functionScan numbers.
  const Row rows[] = {
      {curses_key::kF0 + 11, pc(133)},           // F11
      {curses_key::kF0 + 12, pc(134)},           // F12
      {curses_key::kF0 + 13, pc(84)},            // Shift+F1
      {curses_key::kF0 + 24, pc(136)},           // Shift+F12
      {curses_key::kF0 + 25, pc(94)},            // Ctrl+F1
      {curses_key::kF0 + 36, pc(138)},           // Ctrl+F12
      {curses_key::kF0 + 37, keys::unmapped()},  // Ctrl+Shift+F1
      {curses_key::kF0 + 49, pc(104)},           // Alt+F1
      {curses_key::kF0 + 60, pc(140)},           // Alt+F12
      {curses_key::kF0 + 63, keys::unmapped()},
      {curses_key::kBackTab, pc(15)},
      {0777, keys::unmapped()},  // a key code the table does not know
  };
  for (const Row& row : rows) EXPECT_EQ(keyOfCode(row.code), row.key) << row.code;
  EXPECT_EQ(keys::unmapped(), std::string("\0\0", 2));
}

TEST(KeyMap, AltWithAKeyIsOneKey) {
  struct Row {
    char32_t ch;
    std::string key;
  };
  // Letters are found by position: 'm' is at index 7 of the block starting at 43, giving 50. Tab
  // is answered before that search, which would give 15, the code of Shift+Tab. '!' fails because
  // the blocks hold unshifted characters only.
  const Row rows[] = {
      {U'y', pc(21)},  {U'Y', pc(21)},           {U'n', pc(49)},           {U'q', pc(16)},
      {U'a', pc(30)},  {U'm', pc(50)},           {U'k', pc(37)},           {U'h', pc(35)},
      {U'1', pc(120)}, {U'0', pc(129)},          {U'-', pc(130)},          {U'=', pc(131)},
      {0x1B, pc(1)},   {0x7F, pc(14)},           {U'\r', pc(28)},          {U'\t', pc(165)},
      {U'/', pc(53)},  {U'é', keys::unmapped()}, {U'!', keys::unmapped()},
  };
  for (const Row& row : rows) {
    std::string key = keyOfAlt(row.ch);
    EXPECT_EQ(key, row.key) << static_cast<unsigned>(row.ch);
    // Never an answer to the quit question, never a navigation key.
    EXPECT_EQ(key[0], '\0');
    // Arrow keys also start with code 0, so only the scan code tells them apart from an Alt key.
    EXPECT_NE(key, named("Left"));
    EXPECT_NE(key, named("Right"));
    EXPECT_NE(key, named("Up"));
  }
}

TEST(KeyMap, Characters) {
  struct Row {
    char32_t ch;
    std::string key;
  };
  // Characters from 0x20 up go through the code page lookup, so 0x9B is refused rather than passed
  // on as a raw byte.
  const Row rows[] = {
      {U'\r', "\r"},
      {U'\n', "\r"},
      {0x1B, "\x1b"},
      {0x7F, "\b"},
      {U'\b', "\b"},
      {U'\t', "\t"},
      {U'a', "a"},
      {U'Y', "Y"},
      {U' ', " "},
      {U'~', "~"},
      {U'é', "\x82"},
      {U'«', "\xae"},
      {U'─', "\xc4"},
      {0x01, "\x01"},
      {0x14, "\x14"},
      {0x1F, "\x1f"},
      {0, pc(3)},  // Ctrl+@
      {U'€', keys::unmapped()},
      {0x9B, keys::unmapped()},  // a C1 control: no PC code
  };
  for (const Row& row : rows) {
    // The cast makes a failure print the code point as a number; C++20 streams do not accept
    // char32_t.
    EXPECT_EQ(keyOfChar(row.ch), row.key) << static_cast<unsigned>(row.ch);
  }
}

}  // namespace
}  // namespace console::terminal
