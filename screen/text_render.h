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

void drawSlice(int k);
void drawBlockTop(const std::string& text, int baseRow);
void drawBlockBottom(const std::string& text, int baseRow);
void drawQuestionField(int field, int baseRow);
void drawExplanation(int baseRow);
void drawChoice(int field);
void drawPassLine();
void drawQuestion();
void redrawAnswerMark();

// Page `page` of the message read last: the plain header, then its nine lines
// from row 4, every other row.
void drawMessagePage(int page);

}  // namespace drill
