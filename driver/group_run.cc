/*
 * Takes one group from its first question to the closing screen. Each arrival goes through
 * display, answer wait, recording and judging, and repeats them for a second try; a pass skips the
 * judging. The steps share the program-wide state: attemptCount tells a second try from a new
 * arrival, and questionNumber is both the current question and the loop's counter, which the
 * navigation moves.
 */
#include "driver/group_run.h"

#include "console/keys.h"
#include "content/message_file.h"
#include "content/question_file.h"
#include "content/tables.h"
#include "input/await_key.h"
#include "input/passed_nav.h"
#include "input/quit.h"
#include "input/timer_bar.h"
#include "judging/judge.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "screen/text_render.h"
#include "state/state.h"

namespace drill {
namespace {

// The question display: the re-entry point of a second try.
void displayQuestion() {
  showMessage();
  state.timerStopped = 0;
  // attemptCount is back at 0 on a new arrival, so returning to question 1 reads the file again,
  // while a second try keeps the texts already loaded.
  if (state.attemptCount == 0 && state.questionNumber == 1) loadQuestionFile();
  drawQuestionHeader();
  drawQuestionLabel();
  drawQuestion();
}

// The answer wait: returns the answer key ("A" to "E" or "P").
std::string awaitAnswer() {
  for (;;) {
    drawTimerBar();
    state.inputMode = 0;
    awaitKey();
    if (state.keyString[0] != console::keys::kEscape) return state.keyString;
    confirmQuitToMenu();
    clearBottomRows();
  }
}

// Records the answer key; true when it was a pass.
bool recordAnswer(const std::string& key) {
  int q = state.questionNumber;
  int choice = choiceNumber(key[0]);
  state.choiceTried[choice][q] = 1;
  state.givenAnswer[q] = key;
  ++state.attemptCount;
  state.timerStopped = 1;
  redrawAnswerMark();
  state.explainedChoice = choice;
  bool pass = key == "P";
  // The arrival was already counted as taken, so a pass as the first key takes it back; a pass
  // after a wrong answer leaves the count alone.
  if (pass && state.attemptCount == 1) --state.takenCount;
  return pass;
}

// The navigation wait. Leaves questionNumber one below the question to go to.
void navigate() {
  for (;;) {
    drawStatusLine();
    drawNavigationLine();
    state.inputMode = 1;
    awaitKey();
    state.retryDeclined = 0;
    state.inputMode = 0;
    const std::string& key = state.keyString;
    unsigned char last = static_cast<unsigned char>(key.back());
    if (key[0] == console::keys::kEscape) {
      confirmQuitToMenu();
    } else if (last == console::keys::kUp) {
      // The caller adds one: with five questions, 5 becomes 6, past the last, and the group ends.
      state.questionNumber = groupQuestionCount();
      return;
    } else if (last == console::keys::kLeft) {
      if (goToLastPassed()) return;
    } else if (last == console::keys::kRight) {
      if (goToNextPassed()) return;
    } else {
      return;  // Enter, or a completed question-number entry
    }
  }
}

void showEndOfGroup() {
  drawPlainHeader();
  con().locate(layout::kMiddleRow, layout::kEndOfGroupColumn);
  con().print("End of Group " + groupLetter(), true);
  drawStatusLine();
  waitToContinue();
}

}  // namespace

void showMessage() {
  int number = state.messageBefore[state.questionNumber];
  if (number == 0) return;
  int pages = readMessage(number);
  for (int page = 1; page <= pages; ++page) {
    drawMessagePage(page);
    waitToContinue();
  }
  // Disarmed so that a second try does not show it again; refreshQuestionSettings arms the one
  // before question 1 at the next arrival.
  state.messageBefore[state.questionNumber] = 0;
}

void runGroup() {
  fillGroupAnswers();
  int last = groupQuestionCount();
  for (int q = 1; q <= last; ++q) {
    for (int choice = 1; choice <= 16; ++choice) state.choiceTried[choice][q] = 0;
  }
  state.questionNumber = 1;
  while (state.questionNumber <= last) {
    ++state.takenCount;
    refreshQuestionSettings();
    for (bool done = false; !done;) {
      displayQuestion();
      bool pass = recordAnswer(awaitAnswer());
      done = pass || judgeAnswer() == Outcome::questionDone;
    }
    navigate();
    state.attemptCount = 0;
    ++state.questionNumber;
  }
  showEndOfGroup();
}

}  // namespace drill
