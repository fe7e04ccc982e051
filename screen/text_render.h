// Texts of a question and lines of a message page in the 40-column text column
// (columns 16 to 55, after a 15-blank lead-in from column 1). A text is cut
// into slices of 40 characters at characters 1, 41, 81, ... with no regard to
// words, and placed as a bottom-aligned block (the stem), a top-aligned block
// of six cleared rows (hint, explanations), or at the rows of a choice.
// Nothing is ever drawn outside rows 1 to 24.
#pragma once

#include <string>

namespace drill {

// Slice k (from 1) of `drawText`; empty past its end.
std::string slice(int k);

// Whether `drawText` shows in the highlight pair for the current question.
bool isHighlighted();

// Slice k of `drawText` at the cursor, after the lead-in of blanks: in the
// highlight pair when isHighlighted(), else the normal pair, which is set
// again after it. The cursor is left after the slice.
void drawSlice(int k);

// `text` as a top-aligned block: rows baseRow + 1 to baseRow + 6 each cleared
// over the text columns and given slices 1 to 6 (empty slices leave the row
// blank). Sets `drawText`.
void drawBlockTop(const std::string& text, int baseRow);

// `text` as a bottom-aligned block: its non-empty slices of the first five,
// the last on row baseRow + 5 and each earlier one a row above, each row
// cleared first; rows above the text are left as they are. Sets `drawText`.
void drawBlockBottom(const std::string& text, int baseRow);

// How drawQuestionField places a field: from the top of its block (hint,
// explanations), or from the bottom, in the highlight pair (the stem).
enum class Align { top, bottom };

// Field `field` of the current question (1 stem, 7 hint, 8 to 12 the
// explanations of A to E) from `baseRow`: top-aligned in the pair
// isHighlighted() chooses, or bottom-aligned with every slice highlighted.
void drawQuestionField(int field, int baseRow, Align align);

// The explanation of choice `explainedChoice` (1 to 5) as a top-aligned block
// from `baseRow`; six cleared rows for any other value.
void drawExplanation(int baseRow);

// Choice `field` (2 to 6 for A to E) of the current question on its rows: one
// row per slice from the choice's first row, running on into the rows below
// a long choice, never past the last row. Rows are not cleared: a choice is
// drawn over itself or a cleared screen.
void drawChoice(int field);

// "(P) Pass" on the pass row, highlighted once P was given or tried for the
// current question.
void drawPassLine();

// The current question: the stem, the five choices and the pass line.
void drawQuestion();

// Redraws the choice or pass line of the current question's given answer, so
// that its highlight shows; nothing for an unanswered question.
void redrawAnswerMark();

// Page `page` of the message read last: the plain header, then its nine lines
// from row 4, every other row.
void drawMessagePage(int page);

}  // namespace drill
