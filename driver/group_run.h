// The group run: from question 1 to the group's last question, each arrival
// shows the message due, loads the question file at question 1, draws the
// question, waits for an answer with the timer bar running, records it, has a
// letter judged, and waits for the navigation key that decides what comes
// next; then the end-of-group screen.
#pragma once

namespace drill {

// Runs the chosen group (groupNumber) and returns after the end-of-group
// screen, for the menu to come back.
void runGroup();

// Shows the message due before the current question, if any, one page at a
// time, each closed by a key, and disarms it.
void showMessage();

}  // namespace drill
