/*
 * Strict decoding of the one UTF-8 character at the front of a view; on failure the length is 1
 * and the character is left untouched, so a caller can step over the bad byte.
 */
#include "tools/drillkit/utf8.h"

namespace drillkit {

bool decodeUtf8(std::string_view s, char32_t& ch, std::size_t& len) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  len = 1;
  if (s.empty()) return false;
  unsigned char b = byte(0);
  if (b < 0x80) {
    ch = b;
    return true;
  }
  std::size_t need = b >= 0xF0 && b <= 0xF4   ? 4
                     : b >= 0xE0 && b <= 0xEF ? 3
                     : b >= 0xC2 && b < 0xE0  ? 2
                                              : 0;
  if (need == 0 || s.size() < need) return false;
  // For example C3 A9: 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives 0xE9.
  char32_t value = b & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < need; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return false;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  bool overlong = (need == 3 && value < 0x800) || (need == 4 && value < 0x10000);
  if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  ch = value;
  len = need;
  return true;
}

// Gives 0 for ASCII, malformed and empty input alike.
std::size_t multiByteLength(std::string_view s) {
  char32_t ch = 0;
  std::size_t len = 1;
  return decodeUtf8(s, ch, len) && len > 1 ? len : 0;
}

}  // namespace drillkit
