// The key routines: awaitKey for the question screen (keeps the timer bar and
// the clock current between polls and returns only keys its state accepts),
// waitForKey for any key (Escape leads to the quit confirmation), and the
// continue prompt.
#pragma once

#include <string>

namespace drill {

// Polls until a key is there and returns it. The polls only wait; nothing on
// the screen is updated meanwhile.
std::string readAnyKey();

// Reads a key acceptable in the state `inputMode` says into `keyString`:
// answer wait (0): A to E, P (either case, returned upper case) or Escape;
// navigation wait (1): Escape, Enter, Left, Right, Up, or a digit, which is
// echoed and runs the question-number entry first. Other keys click.
void awaitKey();

// Waits for any key into `waitKey`. Escape sets `escapeFlag` to 1 and runs
// the quit confirmation (which returns only when declined); other keys set 0.
void waitForKey();

// The rule of row 23 and "Hit any key to continue ... ..." at row 24, column 16.
void showContinuePrompt();

// Draws a continue prompt with `drawPrompt` and waits for any key; after a
// declined quit (which leaves its own prompt on rows 23 and 24) draws it again.
void waitToContinue(void (*drawPrompt)() = showContinuePrompt);

}  // namespace drill
