// Where the drill screens put the texts of a question and of a message page:
// the 40-column text column and the rows each kind of text has in it. The
// drawing routines take these figures from here, and so does drillkit, which
// lays texts out for them and checks content files against them.
#pragma once

namespace drill::geometry {

// A text is cut into slices of kSliceWidth characters, each printed after
// kLeadIn blanks from column 1 (so in columns 16 to 55).
inline constexpr int kSliceWidth = 40;
inline constexpr int kLeadIn = 15;

inline constexpr int kStemRows = 5;         // the stem, bottom-aligned above choice (A)
inline constexpr int kChoiceRows = 2;       // a choice, up to the next choice's first row
inline constexpr int kBlockRows = 6;        // a hint or an explanation, below its heading
inline constexpr int kMessageLineRows = 2;  // a line of a message page

// A block drawn from row 16 (the hint; the correct answer's explanation) has
// its last row under the status line, which row 22 shows after the feedback.
inline constexpr int kBlockRowsClearOfStatus = kBlockRows - 1;

}  // namespace drill::geometry
