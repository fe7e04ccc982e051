// Key strings as the drill programs see them: one character for an ordinary
// key, or a character of code 0 followed by the PC scan code for an extended
// key (arrows, function keys, ...). Names follow the keys' labels ("Left",
// "Escape", "F1"); any other single character names itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console::keys {

inline constexpr char kEscape = 27;
inline constexpr char kEnter = 13;

// PC scan codes of the extended keys.
enum Scan : unsigned char {
  kF1 = 59,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kShiftF1 = 84,  // to kShiftF10 = 93, then Ctrl+F1 to F10 (94 to 103), Alt+F1 to F10 (104 to 113)
  kCtrlF1 = 94,
  kAltF1 = 104,
  kAlt1 = 120,  // Alt+1 to Alt+9, Alt+0 (129), Alt+- (130), Alt+= (131)
  kF11 = 133,   // F12 134; Shift 135, 136; Ctrl 137, 138; Alt 139, 140
  kHome = 71,
  kUp = 72,
  kPageUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPageDown = 81,
  kInsert = 82,
  kDelete = 83,
};

// The key string of an extended key.
inline std::string extended(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// The key string of a key the PC keyboard has no code for: code 0 and scan
// code 0, which no key map accepts, so it is refused where keys are refused
// and ends the waits that take any key.
inline std::string unmapped() {
  return extended(0);
}

// The answer a key gives to a [Y/N] question: Y or y is yes; N, n or Enter
// is no; any other key neither.
enum class Answer { yes, no, neither };
Answer yesNo(std::string_view key);

// The key string of a named key ("Left", "Enter", "a"); nullopt for an unknown name.
std::optional<std::string> byName(std::string_view name);

}  // namespace console::keys
