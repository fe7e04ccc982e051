/*
 * Compares the typed letter with the correct answer, reports and counts it, then hands over to the
 * feedback, whose outcome it returns unchanged. The feedback compares `givenAnswer` rather than
 * `keyString`, so the caller must have stored the letter there beforehand. The status line is
 * drawn separately from the same counts.
 */
#include "judging/judge.h"

#include <string>

#include "judging/feedback.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "state/state.h"

namespace drill {
namespace {

namespace L = layout;

// A count as text without the blank of the number form.
std::string countText(int value) {
  return std::to_string(value);
}

}  // namespace

// Adds half the divisor before an integer division: 2 of 3 gives 403 / 6 = 67, and 1 of 8 gives
// 208 / 16 = 13. `taken` must not be zero.
int scorePercent(int right, int taken) {
  return (200 * right + taken) / (2 * taken);
}

Outcome judgeAnswer() {
  int q = state.questionNumber;
  const std::string& answer = state.keyString;
  bool wrong = answer != state.correctAnswer[q];
  con().locate(L::kStatusRow, L::kTextColumn);
  if (wrong) {
    printHighlighted("(" + answer + ") Wrong.");
    con().tone(50, 6);
  } else {
    printHighlighted("(" + answer + ") Correct!");
    con().beep();
  }
  // A question missed first and answered correctly on a retry stays counted as wrong.
  if (state.attemptCount == 1) {
    if (wrong) {
      ++state.wrongCount;
    } else {
      ++state.rightCount;
    }
  }
  return showAnswerFeedback();
}

void drawStatusLine() {
  con().locate(L::kStatusRow, L::kStatusTakenColumn);
  // Returning here also keeps a zero count from reaching the division in scorePercent.
  if (state.takenCount == 0) {
    con().print("No answer given.", false);
    clearBottomRows();
    return;
  }
  con().print(countText(state.takenCount) + " Taken:", false);
  con().locate(L::kStatusRow, L::kStatusCountsColumn);
  con().printNumber(state.rightCount);
  con().print("Right ", false);
  con().printNumber(state.wrongCount);
  con().print("Wrong   ", false);
  con().locate(L::kStatusRow, L::kStatusScoreColumn);
  con().print("Score: " + countText(scorePercent(state.rightCount, state.takenCount)) + "%", false);
}

}  // namespace drill
