/*
 * Places texts by first copying them into state.drawText, which slice() and isHighlighted() then
 * read; a caller of drawSlice must therefore set drawText and move the cursor beforehand. The pair
 * is decided from the start of the whole text, not from the slice, so a text running over several
 * rows keeps one colour. Question fields come from questionText[field][question], and the marks
 * from givenAnswer and choiceTried. The pass line bypasses drawText and works out its highlight
 * itself.
 */
#include "screen/text_render.h"

#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "state/state.h"

namespace drill {
namespace {

namespace L = layout;
constexpr int kSlice = L::kSliceWidth;

const std::string& currentText(int field) {
  return state.questionText[field][state.questionNumber];
}

// Clears the text columns of `row` and leaves the cursor at its column 1.
void clearTextRow(int row) {
  con().locate(row, 1);
  con().print(std::string(L::kTextClearWidth, ' '), true);
  con().locate(row, 1);
}

}  // namespace

std::string slice(int k) {
  // For 100 characters, slice 3 starts at 80 and holds 20; slice 4 would start at 120 and comes
  // back empty. The size check must precede substr, which throws for a start beyond the end.
  std::size_t start = static_cast<std::size_t>(k - 1) * kSlice;
  if (start >= state.drawText.size()) return "";
  return state.drawText.substr(start, kSlice);
}

bool isHighlighted() {
  if (state.highlightAll == 1) return true;
  const std::string& text = state.drawText;
  int q = state.questionNumber;
  // compare() copes with texts shorter than three characters: "(A" does not equal "(A)". The tried
  // test below needs just the first two characters, so "(A" can still match there.
  if (text.compare(0, 3, "(" + state.givenAnswer[q] + ")") == 0) return true;
  if (text.size() >= 2 && text[0] == '(') {
    char letter = text[1];
    bool choiceLetter = (letter >= 'A' && letter <= 'E') || letter == 'P';
    if (choiceLetter && state.choiceTried[choiceNumber(letter)][q] == 1) return true;
  }
  return false;
}

void drawSlice(int k) {
  // The lead-in is printed before the pair is chosen, so it keeps the colours in effect and the
  // highlight covers the text alone.
  con().print(std::string(L::kLeadIn, ' '), false);
  if (isHighlighted()) {
    setHighlightPair();
  } else {
    setNormalPair();
  }
  con().print(slice(k), false);
  setNormalPair();
}

void drawBlockTop(const std::string& text, int baseRow) {
  state.drawText = text;
  for (int k = 1; k <= L::kBlockRows; ++k) {
    clearTextRow(baseRow + k);
    drawSlice(k);
  }
}

void drawBlockBottom(const std::string& text, int baseRow) {
  state.drawText = text;
  int row = baseRow + L::kStemRows;
  for (int k = L::kStemRows; k >= 1; --k) {
    // An empty slice does not use up a row. With 85 characters and baseRow 2, slices 5 and 4 are
    // skipped, then slices 3, 2 and 1 go to rows 7, 6 and 5. Text past 200 characters is not
    // drawn.
    if (slice(k).empty()) continue;
    clearTextRow(row);
    drawSlice(k);
    --row;
  }
}

void drawQuestionField(int field, int baseRow, Align align) {
  const std::string& text = currentText(field);
  if (align == Align::top) {
    drawBlockTop(text, baseRow);
    return;
  }
  // highlightAll is put back afterwards; left at 1, it would highlight the choices drawn next.
  int highlightAll = state.highlightAll;
  state.highlightAll = 1;
  drawBlockBottom(text, baseRow);
  state.highlightAll = highlightAll;
}

void drawExplanation(int baseRow) {
  bool letter = state.explainedChoice >= 1 && state.explainedChoice <= 5;
  // Explanations start at field 8, so choice 2 reads field 9.
  drawBlockTop(letter ? currentText(7 + state.explainedChoice) : std::string(), baseRow);
}

void drawChoice(int field) {
  state.drawText = currentText(field);
  // floor(length / 40) + 1 slices, one row each; a long choice runs on into the
  // rows below it, but never past the last row.
  std::size_t slices = state.drawText.size() / kSlice + 1;
  // Choice B (field 3) starts at 8 + 2 * 1 = row 10. Exactly 40 characters give two slices, the
  // second empty, which still prints its lead-in blanks on the next row.
  for (std::size_t k = 1; k <= slices; ++k) {
    int row = L::kFirstChoiceRow + L::kChoiceRows * (field - 2) + static_cast<int>(k) - 1;
    if (row > L::kLastRow) break;
    con().locate(row, 1);
    drawSlice(static_cast<int>(k));
  }
}

void drawPassLine() {
  int q = state.questionNumber;
  // A pass once tried keeps the line highlighted after another answer replaces "P".
  bool marked = state.choiceTried[16][q] == 1 || state.givenAnswer[q] == "P";
  con().locate(L::kPassRow, L::kTextColumn);
  if (marked) {
    printHighlighted("(P) Pass", true);
  } else {
    con().print("(P) Pass", true);
  }
}

void drawQuestion() {
  drawQuestionField(1, L::kStemBaseRow, Align::bottom);
  // Ascending order matters when a choice overruns its two rows: 100 characters in A reach row 10,
  // where B then prints over them.
  for (int field = 2; field <= 6; ++field) drawChoice(field);
  drawPassLine();
}

void redrawAnswerMark() {
  const std::string& given = state.givenAnswer[state.questionNumber];
  if (given == "P") {
    drawPassLine();
  } else if (given.size() == 1 && given[0] >= 'A' && given[0] <= 'E') {
    // Choices are fields 2 to 6, one above their number: C is 3, hence field 4.
    drawChoice(choiceNumber(given[0]) + 1);
  }
}

void drawMessagePage(int page) {
  drawPlainHeader();
  for (int line = 1; line <= kPageLines; ++line) {
    state.drawText = state.messageLine[page][line];
    int row = L::kMessageFirstRow + L::kMessageLineRows * (line - 1);
    con().locate(row, 1);
    drawSlice(1);
    con().locate(row + 1, 1);
    drawSlice(2);
  }
}

}  // namespace drill
