// DRILLA: the Vocabulary and Sentence Completion drills on the terminal.
#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "content/edition.h"
#include "driver/startup.h"
#include "driver/state.h"

int main() {
  // Light cyan on black is what changes while the drill waits (the clock and
  // the timer marker); a refused key clicks, as in the key routines.
  auto backend = console::terminal::makeTerminalBackend(
      "DRILLA", {.waitingFg = 11, .waitingBg = 0, .refusedHz = 100, .refusedTicks = 0.2});
  console::Console console(*backend, "DRILLA");
  drill::install(drill::drillaEdition(), console);
  drill::runDrill();
}
