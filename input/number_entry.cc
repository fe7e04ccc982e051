/*
 * Reads the rest of a typed question number, checks it and shows the result. The entry loop fills
 * `entryText`, the check turns it into `questionNumber`, and the field is printed in either case.
 * After a refusal it therefore shows the question following the current one.
 */
#include "input/number_entry.h"

#include "console/keys.h"
#include "input/await_key.h"
#include "screen/colours.h"
#include "screen/layout.h"
#include "state/state.h"

namespace drill {

void enterQuestionNumber() {
  std::string first = state.keyString;
  con().showCursor();  // after the first digit, where the second one goes
  for (;;) {
    std::string key = readAnyKey();
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
      state.entryText = first + key;
      break;
    }
    if (key[0] == console::keys::kEnter) {
      state.entryText = first;
      break;
    }
  }
  con().hideCursor();
  applyQuestionNumber();
}

void applyQuestionNumber() {
  int remembered = state.questionNumber;
  state.questionNumber = static_cast<int>(console::textToNumber(state.entryText)) - 1;
  // In a group of 10, "10" becomes 9 and is kept; "11" becomes 10 and "0" becomes -1, so both are
  // refused.
  if (state.questionNumber < 0 || state.questionNumber > groupQuestionCount() - 1) {
    state.questionNumber = remembered;
  }
  showNextQuestion();
}

void showNextQuestion() {
  setBarPair();
  con().locate(layout::kNumberFieldRow, layout::kNumberFieldColumn);
  con().printNumber(state.questionNumber + 1);
  setNormalPair();
}

}  // namespace drill
