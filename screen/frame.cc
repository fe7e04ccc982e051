/*
 * Draws the fixed parts of the screens straight onto a console, taking positions from the layout
 * names and text from `state` and edition(). The three headers clear the screen first, so they
 * must run before anything else is drawn on it; they differ in where the title bar goes and in
 * what they add to it. Colour pairs persist on the console between calls, so the order of pair
 * changes and prints matters here.
 */
#include "screen/frame.h"

#include "console/console.h"
#include "screen/colours.h"
#include "screen/layout.h"
#include "state/state.h"

namespace drill {

namespace L = layout;

std::string groupLetter() {
  // Group 1 with offset 0 gives code 65, 'A'; group 12 with offset 9 gives 67, 'C'.
  return std::string(1, static_cast<char>(state.groupNumber - state.groupOffset + 64));
}

void drawTitleBar() {
  printInBarPair(" " + state.sectionTitle);
}

void drawMenuHeader() {
  // The other two headers leave timerStopped as it is.
  state.timerStopped = 1;
  con().clearScreen();
  con().locate(L::kTitleRow, L::kMenuTitleColumn);
  drawTitleBar();
}

void drawPlainHeader() {
  con().clearScreen();
  con().locate(L::kTitleRow, L::kPlainTitleColumn);
  drawTitleBar();
}

void drawQuestionHeader() {
  con().clearScreen();
  bool first = state.sectionLetter == edition().firstSection;
  con().locate(L::kTitleRow, edition().headerColumns[first ? 0 : 1]);
  drawTitleBar();
  con().locate(L::kGroupLabelRow, L::kGroupLabelColumn);
  if (edition().namedGroups) {
    // The name is looked up by the full group number, not by the letter's position in its section.
    con().print(groupLetter() + ". " + state.groupName[state.groupNumber], false);
  } else {
    con().print("Group " + groupLetter(), false);
  }
}

void drawQuestionLabel() {
  con().locate(L::kTitleRow, L::kQuestionLabelColumn);
  con().print("QUESTION" + console::numberText(state.questionNumber) + " ", true);
}

void drawRule(console::Console& con) {
  setHighlightPair(con);
  con.locate(L::kRuleRow, 1);
  con.print(std::string(L::kScreenColumns, kRuleChar), true);
}
void drawRule() {
  drawRule(con());
}

void clearBottomRows(console::Console& con) {
  const std::string blankRow(L::kScreenColumns, ' ');
  con.locate(L::kRuleRow, 1);
  con.print(blankRow, true);
  // No locate comes between the two prints, so this row relies on the first print leaving the
  // cursor at the start of row 24.
  con.print(blankRow, false);
}
void clearBottomRows() {
  clearBottomRows(con());
}

void drawNavigationLine() {
  state.nextQuestion = state.questionNumber + 1;
  // Wraps round at the end of the group: after question 20 of 20 the sum is 21, so 1 is offered.
  // The result stays in `state` as well as being printed.
  if (state.nextQuestion > groupQuestionCount()) state.nextQuestion = 1;
  setHighlightPair();
  con().locate(L::kRuleRow, 1);
  con().print(std::string(L::kScreenColumns, kRuleChar), false);
  con().locate(L::kPromptRow, L::kNavigationColumn);
  con().print(
      "[\x1B] Last passed   [\x1A] Next passed   [\x18] End of group   [\x11\xC4\xD9"
      "] Next question:",
      false);
  setBarPair();
  con().printNumber(state.nextQuestion);
  setNormalPair();
}

void showWaitMessage(console::Console& con) {
  con.clearScreen();
  con.locate(L::kMiddleRow, L::kWaitColumn);
  // The cursor is still hidden on return; nothing here shows it again.
  con.hideCursor();
  con.print("One moment, please ... ...", true);
}
void showWaitMessage() {
  showWaitMessage(con());
}

void printLetterField(console::Console& con, const std::string& letter) {
  printInBarPair(con, " " + letter + " ");
}
void printLetterField(const std::string& letter) {
  printLetterField(con(), letter);
}

}  // namespace drill
