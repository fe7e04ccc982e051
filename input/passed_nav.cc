/*
 * Searches the given answers outward from the current question and stops at the first match.
 * Neither direction wraps round or looks at the current question itself. A hit goes through
 * `goTo`, which also updates the number field; a miss leaves `questionNumber` alone and waits for
 * a key.
 */
#include "input/passed_nav.h"

#include "input/await_key.h"
#include "input/number_entry.h"
#include "screen/colours.h"
#include "screen/layout.h"
#include "state/state.h"

namespace drill {
namespace {

// Looks only at the answer as it stands, so a question passed once and answered since no longer
// matches.
bool isPassed(int question) {
  const std::string& given = state.givenAnswer[question];
  return given == "P" || given == "-";
}

bool goTo(int found) {
  state.questionNumber = found - 1;
  showNextQuestion();
  return true;
}

}  // namespace

bool goToNextPassed() {
  int current = state.questionNumber;
  int count = groupQuestionCount();
  for (int q = current + 1; q <= count; ++q) {
    if (isPassed(q)) return goTo(q);
  }
  showNoMorePassed();
  return false;
}

bool goToLastPassed() {
  for (int q = state.questionNumber - 1; q >= 1; --q) {
    if (isPassed(q)) return goTo(q);
  }
  showNoMorePassed();
  return false;
}

void showNoMorePassed() {
  // The drawing is handed over as a callable so that the message can be put back after a declined
  // quit prompt has overwritten it.
  waitToContinue([] {
    con().locate(layout::kPromptRow, 1);
    setNormalPair();
    con().print(std::string(layout::kScreenColumns, ' '), false);
    con().locate(layout::kPromptRow, layout::kPromptColumn);
    printHighlighted("No more passed questions.  Hit any key to continue ... ...");
  });
}

}  // namespace drill
