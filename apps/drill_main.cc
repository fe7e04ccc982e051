// A drill program on the terminal: the engine with the edition named by
// DRILL_PROGRAM (set by the build, one program per line of content/editions.def).
#include <iostream>
#include <string>
#include <string_view>

#include "apps/terminal_options.h"
#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "content/edition_list.h"
#include "drill/version.h"
#include "driver/startup.h"

namespace {

void printHelp(const drill::Edition& edition) {
  std::string program(edition.program);
  std::cout << "usage: " << program << " [--help | --version]\n\n"
            << program << ": the " << edition.sectionNames[0] << " and " << edition.sectionNames[1]
            << " drills. It is started by LOBBY, the menu,\n"
               "which leaves the chosen section in the file SWITCH of the current folder;\n"
               "the content files are read from that folder too. Started otherwise, it\n"
               "says how to start it.\n\n"
               "Most people start the drills with `drill`. See drill(1).\n";
}

}  // namespace

int main(int argc, char** argv) {
  const drill::Edition& edition = *drill::findEdition(DRILL_PROGRAM);
  // --help and --version answer without a terminal; any other argument is
  // ignored, as the drills always have.
  if (argc == 2) {
    std::string_view arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      printHelp(edition);
      return 0;
    }
    if (arg == "--version") {
      std::cout << edition.program << " (verbal drills) " << drill::kProjectVersion << "\n";
      return 0;
    }
  }
  auto backend =
      console::terminal::makeTerminalBackend(std::string(edition.program), drill::kTerminalOptions);
  console::Console console(*backend, std::string(edition.program));
  drill::runDrill(edition, console);
}
