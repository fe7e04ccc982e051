/*
 * Leads from a judged letter to either a second try or the end of the question. The report is held
 * until a key, then the question is redrawn with the explanations that apply. The correct answer
 * and the retry offer both start at the hint row, so one call shows one or the other.
 */
#include "judging/feedback.h"

#include "console/keys.h"
#include "input/await_key.h"
#include "input/quit.h"
#include "input/timer_bar.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "screen/text_render.h"
#include "state/state.h"

namespace drill {

namespace L = layout;

Outcome showAnswerFeedback() {
  int q = state.questionNumber;
  drawTimerBar();
  waitToContinue();
  drawQuestionHeader();
  drawQuestionLabel();
  drawQuestionField(1, L::kStemBaseRow, Align::bottom);
  bool right = state.givenAnswer[q] == state.correctAnswer[q];
  if (!right) explainWrongAnswer();
  // A wrong fifth attempt gets both explanations, the wrong choice's and the correct one's; a
  // wrong answer on attempts 1 to 4 leads to the retry offer instead.
  if (right || state.attemptCount == 5) {
    showCorrectAnswer();
    return Outcome::questionDone;
  }
  return offerRetry();
}

void explainWrongAnswer() {
  con().locate(L::kWrongExplanationRow, L::kTextColumn);
  con().print("EXPLANATION OF INCORRECT ANSWER ", false);
  printLetterField(state.givenAnswer[state.questionNumber]);
  con().print(":", false);
  // `highlightAll` is shared state: set just for this drawing and cleared at once, or later text
  // would be drawn under it too.
  state.highlightAll = 1;
  drawExplanation(L::kWrongExplanationRow);
  state.highlightAll = 0;
}

Outcome offerRetry() {
  con().locate(L::kHintRow, L::kTextColumn);
  con().print("HINT:", true);
  state.highlightAll = 1;
  drawQuestionField(7, L::kHintRow, Align::top);
  state.highlightAll = 0;
  // Each outer pass draws the prompt afresh. A declined quit leaves only the inner loop, so the
  // prompt replaces the quit text; an unsuitable key clicks and keeps waiting without a redraw.
  for (;;) {
    drawRule();
    con().locate(L::kPromptRow, L::kPromptColumn);
    con().print("Try this question again [Y/N]? ", false);
    printLetterField("N");
    con().showCursor();
    for (;;) {
      waitForKey();
      if (state.escapeFlag == 1) break;  // the quit prompt stands on rows 23 and 24
      console::keys::Answer answer = console::keys::yesNo(state.waitKey);
      if (answer == console::keys::Answer::yes) {
        con().hideCursor();
        return Outcome::secondTry;
      }
      if (answer == console::keys::Answer::no) {
        con().hideCursor();
        // While this is set, updateTimerDisplay draws the clock but no marker.
        state.retryDeclined = 1;
        return Outcome::questionDone;
      }
      con().click();
    }
  }
}

void showCorrectAnswer() {
  const std::string& correct = state.correctAnswer[state.questionNumber];
  con().locate(L::kHintRow, L::kTextColumn);
  con().print("CORRECT ANSWER ", false);
  printLetterField(correct);
  con().print(":" + state.blank40, true);
  // Taken from the first character, so the stored correct answer must not be empty.
  state.explainedChoice = choiceNumber(correct[0]);
  state.highlightAll = 1;
  drawExplanation(L::kHintRow);
  state.highlightAll = 0;
}

}  // namespace drill
