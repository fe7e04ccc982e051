// A drill program on the terminal: the engine with the edition named by
// DRILL_PROGRAM (set by the build, one program per line of content/editions.def).
#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "content/edition.h"
#include "driver/startup.h"
#include "state/state.h"

int main() {
  const drill::Edition& edition = *drill::findEdition(DRILL_PROGRAM);
  // Light cyan on black is what changes while the drill waits (the clock and
  // the timer marker); a refused key clicks, as in the key routines.
  auto backend = console::terminal::makeTerminalBackend(
      std::string(edition.program),
      {.waitingFg = 11, .waitingBg = 0, .refusedHz = 100, .refusedTicks = 0.2});
  console::Console console(*backend, std::string(edition.program));
  drill::install(edition, console);
  drill::runDrill();
}
