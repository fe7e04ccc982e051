// The program-wide state of a drill program: every value the routines share,
// under the names the routines use. All of it lives for the whole run; a test
// fixture resets it in one statement (`state = State{}`). Tables are indexed
// from 1 as the routines count; index 0 is never used. The sizes hold every
// edition's groups and counts (Edition.EveryListedEditionFitsTheState checks).
#pragma once

#include <array>
#include <string>

#include "console/console.h"
#include "state/edition.h"
#include "state/sizes.h"

namespace drill {

struct State {
  // --- start-up, never changed afterwards ---
  std::string sectionLetter;  // read from SWITCH
  std::string sectionTitle;   // title of the selected section, ends with a blank
  int groupOffset = 0;        // the section menu's groupBase: 0 first section, 9 second
  std::string blank40, blank80;

  // --- built-in content tables, by group number ---
  std::array<std::string, kGroupSlots> groupName{};  // DRILLB only
  std::array<std::string, kGroupSlots> answerKey{};
  std::array<int, kGroupSlots> questionCount{};  // DRILLB; DRILLA uses singleQuestionCount
  std::array<double, kGroupSlots> timeAllowance{};
  int singleQuestionCount = 0;

  // --- the group run ---
  int groupNumber = 0;     // group being run, set by the menu
  int questionNumber = 0;  // current question, 1 to the group's count
  std::array<std::string, kQuestionSlots> correctAnswer{};  // key letter of each question
  std::array<std::string, kQuestionSlots> givenAnswer{};    // "-", "A" to "E" or "P"
  std::array<double, kQuestionSlots> questionTime{};        // allowance in seconds
  std::array<int, kQuestionSlots> messageBefore{};          // message number, 0 none
  // choiceTried[c][q]: 1 once answer c (1 to 5 for A to E, 16 for P) was given for q.
  std::array<std::array<int, kTriedQuestions>, 17> choiceTried{};
  int takenCount = 0;
  int rightCount = 0;
  int wrongCount = 0;
  int attemptCount = 0;     // answer keys accepted since the arrival at the question
  int timerStopped = 1;     // 1: the timer marker must not advance
  int retryDeclined = 0;    // 1 from a declined second try to the next navigation key
  int inputMode = 0;        // 0 answer wait, 1 navigation wait
  int explainedChoice = 0;  // choice number whose explanation is drawn
  int nextQuestion = 0;     // number shown in the navigation line's number field

  // --- content texts ---
  // questionText[f][q]: field f (1 stem, 2-6 choices, 7 hint, 8-12 explanations).
  std::array<std::array<std::string, kTextQuestions>, 13> questionText{};
  // messageLine[p][l]: line l of page p of the message read last.
  std::array<std::array<std::string, kPageLines + 1>, kPages + 1> messageLine{};
  double messagePageCount = 0;

  // --- keys ---
  std::string keyString;  // key accepted by awaitKey
  std::string waitKey;    // key that ended waitForKey
  int escapeFlag = 0;     // 1: waitForKey ended by Escape and a declined quit
  std::string entryText;  // digits of a question-number entry

  // --- drawing ---
  std::string drawText;  // text being drawn in slices
  int highlightAll = 0;  // 1: every slice in the highlight pair

  // --- timer bar ---
  double barStartTime = 0;  // clock reading when the bar was last drawn
  double timerWakeAt = 0;   // next moment the marker or the clock can change
};

extern State state;

// The edition and console installed by the program's entry point or a test.
const Edition& edition();
console::Console& con();
void install(const Edition& edition, console::Console& console);

// The choice number of an answer letter: A to E are 1 to 5 and P is 16, the
// first index of choiceTried; a letter's question field is one more.
inline int choiceNumber(char letter) {
  return letter - 64;
}

// The question count of the current group.
int groupQuestionCount();

}  // namespace drill
