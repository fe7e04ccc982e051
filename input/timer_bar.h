// The answer timer bar of row 2: 24 double lines in columns 16 to 39, eaten
// from the right by the marker as the question's allowance runs out, and the
// clock at column 68.
#pragma once

namespace drill {

// The full bar; the count starts now.
void drawTimerBar();

// Draws the marker (while the timer runs and the allowance is not used up) and
// the clock, and sets `timerWakeAt` to the next moment either can change.
// A count that spans midnight goes on counting across it.
void updateTimerDisplay();

// The marker's column after `elapsed` seconds of an allowance of `allowance`:
// 40 - (elapsed / allowance) x 24, rounded to the nearest column, an exact half
// towards column 16.
int markerColumn(double elapsed, double allowance);

}  // namespace drill
