/*
 * Finds the key string for a key name by searching a fixed table, and sorts key strings into yes,
 * no or neither.
 */
#include "console/keys.h"

#include <array>
#include <utility>

namespace console::keys {
namespace {

struct Named {
  std::string_view name;
  std::string_view key;
};

using namespace std::string_view_literals;

// The sv suffix takes the length from the literal, so "\0H" keeps both characters; a conversion
// from a plain C string would stop at the code 0 and give an empty key.
constexpr std::array kNamed = {
    Named{"Escape", "\x1b"sv},  Named{"Enter", "\r"sv},   Named{"Backspace", "\b"sv},
    Named{"Tab", "\t"sv},       Named{"Space", " "sv},    Named{"Up", "\0H"sv},
    Named{"Down", "\0P"sv},     Named{"Left", "\0K"sv},   Named{"Right", "\0M"sv},
    Named{"Home", "\0G"sv},     Named{"End", "\0O"sv},    Named{"PageUp", "\0I"sv},
    Named{"PageDown", "\0Q"sv}, Named{"Insert", "\0R"sv}, Named{"Delete", "\0S"sv},
    Named{"F1", "\0;"sv},       Named{"F2", "\0<"sv},     Named{"F3", "\0="sv},
    Named{"F4", "\0>"sv},       Named{"F5", "\0?"sv},     Named{"F6", "\0@"sv},
    Named{"F7", "\0A"sv},       Named{"F8", "\0B"sv},     Named{"F9", "\0C"sv},
    Named{"F10", "\0D"sv},
};

}  // namespace

std::optional<std::string> byName(std::string_view name) {
  for (const Named& named : kNamed) {
    if (named.name == name) return std::string(named.key);
  }
  if (name.size() == 1) return std::string(name);
  return std::nullopt;
}

Answer yesNo(std::string_view key) {
  if (key == "Y" || key == "y") return Answer::yes;
  // kEnter is a single char without a terminator, so the view needs the explicit length.
  if (key == "N" || key == "n" || key == std::string_view(&kEnter, 1)) return Answer::no;
  return Answer::neither;
}

}  // namespace console::keys
