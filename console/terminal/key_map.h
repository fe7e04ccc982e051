// Keys read from the terminal turned into the drill programs' key strings (see
// console/keys.h): one table from the terminal library's function-key codes to
// PC scan codes, and the rules for ordinary characters and for Alt with a
// character. Every key pressed gives a key string; one the PC has no code for
// gives keys::unmapped(), which every key map refuses. Pure, so every row of
// the tables is tested without a terminal.
#pragma once

#include <string>

namespace console::terminal {

// The function-key codes of the terminal library (values fixed by its ABI; the
// terminal back end checks them against the library's own names at compile time).
namespace curses_key {
inline constexpr int kDown = 0402;
inline constexpr int kUp = 0403;
inline constexpr int kLeft = 0404;
inline constexpr int kRight = 0405;
inline constexpr int kHome = 0406;
inline constexpr int kBackspace = 0407;
inline constexpr int kF0 = 0410;  // F1 is kF0 + 1, up to F63
inline constexpr int kDelete = 0512;
inline constexpr int kInsert = 0513;
inline constexpr int kPageDown = 0522;
inline constexpr int kPageUp = 0523;
inline constexpr int kEnter = 0527;
inline constexpr int kKeypadUpperLeft = 0534;
inline constexpr int kKeypadUpperRight = 0535;
inline constexpr int kKeypadLowerLeft = 0537;
inline constexpr int kKeypadLowerRight = 0540;
inline constexpr int kBackTab = 0541;
inline constexpr int kEnd = 0550;
inline constexpr int kFind = 0552;
inline constexpr int kSelect = 0601;
}  // namespace curses_key

// The key string of function-key code `code`. Function keys beyond F12 are
// the shifted, controlled and Alt forms of F1 to F12, as xterm-like terminals
// number them (F13 is Shift+F1, F25 Ctrl+F1, F49 Alt+F1).
std::string keyOfCode(int code);

// The key string of the character `ch` (a Unicode code point): Enter for CR and
// LF, Backspace for BS and DEL, other control characters as their codes (NUL,
// Ctrl+@, as the PC's code 0 and scan code 3), printable ASCII as itself,
// anything else as its code page 437 code.
std::string keyOfChar(char32_t ch);

// The key string of Alt held with the character `ch` (the terminal sends
// Escape and the character together): code 0 and the scan code of the key,
// as the PC gives it for letters, digits, Escape, Backspace, Tab and Enter.
std::string keyOfAlt(char32_t ch);

}  // namespace console::terminal
