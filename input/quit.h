// The quit confirmation, the only way out of a drill program: Yes starts LOBBY
// in the program's place, No returns to the interrupted wait. Also the click
// with which every key wait refuses a key.
#pragma once

namespace drill {

// Asks "Quit to main menu [Y/N]? " on rows 23 and 24. Returns when the user
// declines (N, n, Enter), leaving the rule and the prompt on the screen; on Y
// or y shows the wait message and starts LOBBY, never returning.
void confirmQuitToMenu();

// The click: a tone of 100 Hz for 0.2 clock ticks.
inline constexpr double kClickHz = 100;
inline constexpr double kClickTicks = 0.2;
void click();

}  // namespace drill
