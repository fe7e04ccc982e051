// The PC character set: every code page 437 code and the Unicode character that
// shows it, codes 1 to 31 and 127 included (the glyphs the PC screen draws for
// them). Code 0 shows as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace console {

// The Unicode code point that shows `code`.
char32_t glyphOf(std::uint8_t code);

// `code` as UTF-8 text.
std::string glyphUtf8(std::uint8_t code);

// A code point of the Basic Multilingual Plane as UTF-8 text.
std::string utf8Of(char32_t cp);

// The code page 437 code that shows `ch`, if there is one. Plain ASCII maps to
// itself (control characters excepted); other characters map by the glyph table.
std::optional<std::uint8_t> codeOf(char32_t ch);

}  // namespace console
