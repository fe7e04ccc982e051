// The passed-question searches of the navigation wait. A question counts as
// passed while its given answer is "P" or "-" (not yet answered). On success a
// search leaves `questionNumber` one below the question found (the group run's
// next-question step adds 1); otherwise it shows that there is none.
#pragma once

namespace drill {

// The nearest passed question after the current one.
bool goToNextPassed();

// The nearest passed question before the current one.
bool goToLastPassed();

// "No more passed questions.  Hit any key to continue ... ..." and a key.
void showNoMorePassed();

}  // namespace drill
