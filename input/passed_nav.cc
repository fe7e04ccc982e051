/*
 * Searches givenAnswer outwards from the current question, excluding it and stopping at the
 * group's ends. A hit goes through goTo; a miss leaves questionNumber untouched and waits for a
 * key.
 */
#include "input/passed_nav.h"

#include "input/await_key.h"
#include "input/number_entry.h"
#include "screen/colours.h"
#include "state/state.h"

namespace drill {
namespace {

bool isPassed(int question) {
  const std::string& given = state.givenAnswer[question];
  return given == "P" || given == "-";
}

// Stores before showing, because showNextQuestion prints questionNumber + 1: 7 is stored as 6.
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
  // Passed as a function so that the message can be drawn again after a declined quit prompt.
  waitToContinue([] {
    con().locate(24, 1);
    setNormalPair();
    con().print(std::string(80, ' '), false);
    con().locate(24, 16);
    printHighlighted("No more passed questions.  Hit any key to continue ... ...");
  });
}

}  // namespace drill
