// A drill program on the terminal: the engine with the edition named by
// DRILL_PROGRAM (set by the build, one program per line of content/editions.def).
#include "apps/terminal_options.h"
#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "content/edition_list.h"
#include "driver/startup.h"

int main() {
  const drill::Edition& edition = *drill::findEdition(DRILL_PROGRAM);
  auto backend =
      console::terminal::makeTerminalBackend(std::string(edition.program), drill::kTerminalOptions);
  console::Console console(*backend, std::string(edition.program));
  drill::runDrill(edition, console);
}
