#include "console/terminal/key_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/keys.h"

namespace console::terminal {
namespace {

std::string named(const char* name) {
  return *keys::byName(name);
}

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
  EXPECT_EQ(named("Left"), std::string("\0K", 2));           // code 0, scan code 75
  EXPECT_EQ(keyOfCode(curses_key::kF0 + 11), std::nullopt);  // F11: no use
  EXPECT_EQ(keyOfCode(0632), std::nullopt);                  // a resize is no key
}

TEST(KeyMap, Characters) {
  struct Row {
    char32_t ch;
    std::optional<std::string> key;
  };
  const Row rows[] = {
      {U'\r', "\r"},        {U'\n', "\r"},        {0x1B, "\x1b"},
      {0x7F, "\b"},         {U'\b', "\b"},        {U'\t', "\t"},
      {U'a', "a"},          {U'Y', "Y"},          {U' ', " "},
      {U'~', "~"},          {U'é', "\x82"},       {U'«', "\xae"},
      {U'─', "\xc4"},       {0x01, std::nullopt}, {U'€', std::nullopt},
      {0x9B, std::nullopt},  // a C1 control typed is no key
  };
  for (const Row& row : rows) {
    EXPECT_EQ(keyOfChar(row.ch), row.key) << static_cast<unsigned>(row.ch);
  }
}

}  // namespace
}  // namespace console::terminal
