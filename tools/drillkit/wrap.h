// Word wrapping for the programs' 40-column text column. The programs cut a
// text into slices of 40 characters at fixed positions, with no regard to words,
// so a text that should break between words must carry blanks up to the next
// slice boundary. Texts here are code page 437 bytes, one byte a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "screen/layout.h"

namespace drillkit {

inline constexpr std::size_t kSliceWidth = drill::layout::kSliceWidth;

// Rows each text may take on the screen: the programs' own figures.
inline constexpr std::size_t kStemRows = drill::layout::kStemRows;
inline constexpr std::size_t kChoiceRows = drill::layout::kChoiceRows;
inline constexpr std::size_t kBlockRows = drill::layout::kBlockRows;  // hint and explanations
inline constexpr std::size_t kBlockRowsClearOfStatus = drill::layout::kBlockRowsClearOfStatus;
inline constexpr std::size_t kMessageLineRows = drill::layout::kMessageLineRows;

struct Wrapped {
  // The rows, each at most kSliceWidth characters, without padding. An empty
  // text has no rows.
  std::vector<std::string> rows;
  // True when a word longer than a row had to be cut across rows.
  bool cutWord = false;
};

// Breaks `text` into rows at runs of blanks, greedily; the blanks at a break
// are dropped. Blanks at the start of the text are kept (they indent its first
// row); blanks inside a row are kept as they are. Unless `fillRows`, every row
// but the last keeps its 40th column blank: a full row is followed directly by
// the next row's first word, which in the content file reads like one word cut
// in two.
Wrapped wrapText(std::string_view text, bool fillRows);

// wrapText without `fillRows` when that fits in `maxRows`; else the wrapping
// that fits with the fewest rows filling column 40 (or, when nothing fits,
// wrapText with `fillRows`).
Wrapped wrapToFit(std::string_view text, std::size_t maxRows);

// The rows as one text the programs slice back into the same rows: every row
// but the last padded with blanks to kSliceWidth.
std::string joinRows(const std::vector<std::string>& rows);

// The slice boundaries within the first `shown` characters of `text` that cut
// a word: boundary k (1-based) lies between characters 40k and 40k + 1, and
// both are not blanks.
std::vector<std::size_t> cutBoundaries(std::string_view text, std::size_t shown);

}  // namespace drillkit
