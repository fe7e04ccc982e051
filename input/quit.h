// The quit confirmation, the only way out of a drill program: Yes starts LOBBY
// in the program's place, No returns to the interrupted wait.
#pragma once

namespace drill {

// Asks "Quit to main menu [Y/N]? " on rows 23 and 24. Returns when the user
// declines (N, n, Enter), leaving the rule and the prompt on the screen; on Y
// or y shows the wait message and starts LOBBY, never returning.
void confirmQuitToMenu();

}  // namespace drill
