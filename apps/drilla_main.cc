// DRILLA: the Vocabulary and Sentence Completion drills on the terminal.
#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "content/edition.h"
#include "driver/startup.h"
#include "state/state.h"

int main() {
  console::terminal::TerminalBackend backend("DRILLA");
  console::Console console(backend, "DRILLA");
  drill::install(drill::drillaEdition(), console);
  drill::runDrill();
}
