// The question-number entry of the navigation wait: one or two digits choose
// the next question. Like the passed-question searches it leaves
// `questionNumber` one below the question to go to (the group run's
// next-question step adds 1), or unchanged when the number is refused.
#pragma once

namespace drill {

// Takes the first digit from `keyString` (already echoed) and reads a second
// digit or Enter; other keys are ignored without a click.
void enterQuestionNumber();

// Checks `entryText` against the group's count and sets `questionNumber`.
void applyQuestionNumber();

// Prints questionNumber + 1 into the number field at row 24, column 77.
void showNextQuestion();

}  // namespace drill
