// UTF-8, as the courseware sources are written: one decoder for the tool.
#pragma once

#include <cstddef>
#include <string_view>

namespace drillkit {

// Decodes the character at the start of `s` into `ch` and its length in bytes
// into `len`. False for a malformed sequence (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, a value past U+10FFFF);
// `len` is 1 then.
bool decodeUtf8(std::string_view s, char32_t& ch, std::size_t& len);

// Length of the well-formed multi-byte sequence at the start of `s`, or 0 (for
// a plain ASCII byte as for a malformed sequence).
std::size_t multiByteLength(std::string_view s);

}  // namespace drillkit
