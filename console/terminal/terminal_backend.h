// The console on a real terminal, through the system's curses library (wide
// character build). Everything about the terminal lives behind the Backend
// this makes: start-up checks, glyphs and colours, keys, window size, signals,
// suspend and hang-up, and starting the next program.
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"

namespace console::terminal {

struct TerminalOptions {
  // The PC colours (0 to 15) of what changes while the program waits for a
  // key, such as a clock. The terminal's default colours are set to them, so
  // that such an update needs no colour change. Negative: none.
  int waitingFg = -1;
  int waitingBg = -1;
  // The tone that tells the user a key was refused; keys typed while the
  // window is too small for the screen are refused with it. 0 Hz: silence.
  double refusedHz = 0;
  double refusedTicks = 0;
  // Small updates of the row where the cursor rests hidden (a clock, a timer
  // marker) are sent without the curses library's refresh, in the same bytes
  // it would send, on terminals whose movement capabilities the back end
  // knows. Off: every update goes through the library.
  bool rowUpdates = true;
  // Counts the row updates sent that way, when set (for tests and
  // measurements).
  long* rowUpdateCount = nullptr;
};

// Takes over the terminal. When standard input and output are not a terminal,
// or TERM is unset, names no known terminal or one that cannot position the
// cursor or clear the screen, reports that in one line on standard error
// (opening with `programName`), leaves the terminal as it is and exits with
// status 1.
//
// The back end's startProgram() looks the name up in the running program's
// own folder, then on PATH, and executes it with no arguments in this process,
// with the tty modes restored but the screen left as it is (so the next
// program takes over without a flash) and no descriptor but 0, 1 and 2 open.
std::unique_ptr<Backend> makeTerminalBackend(std::string programName, TerminalOptions options);

}  // namespace console::terminal
