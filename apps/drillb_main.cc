// DRILLB: the Analogy and Reading Comprehension drills on the terminal.
#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "content/edition.h"
#include "driver/startup.h"
#include "state/state.h"

int main() {
  console::terminal::TerminalBackend backend("DRILLB");
  console::Console console(backend, "DRILLB");
  drill::install(drill::drillbEdition(), console);
  drill::runDrill();
}
