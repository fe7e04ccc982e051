// A drill program on the terminal: the engine with the edition named by
// DRILL_PROGRAM (set by the build, one program per line of content/editions.def).
#include <cstdio>
#include <string>
#include <string_view>

#include "apps/terminal_options.h"
#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "content/edition_list.h"
#include "drill/version.h"
#include "driver/startup.h"

namespace {

// (stdio, not iostream: the drills keep the stream library's start-up out.)
void printHelp(const drill::Edition& edition) {
  std::string program(edition.program);
  std::string first(edition.sectionNames[0]), second(edition.sectionNames[1]);
  std::printf(
      "usage: %s [--help | --version]\n\n"
      "%s: the %s and %s drills. It is started by LOBBY, the menu,\n"
      "which leaves the chosen section in the file SWITCH of the current folder;\n"
      "the content files are read from that folder too. Started otherwise, it\n"
      "says how to start it.\n\n"
      "Most people start the drills with `drill`. See drill(1).\n",
      program.c_str(), program.c_str(), first.c_str(), second.c_str());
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
      std::printf("%s (verbal drills) %s\n", std::string(edition.program).c_str(),
                  drill::kProjectVersion);
      return 0;
    }
  }
  auto backend =
      console::terminal::makeTerminalBackend(std::string(edition.program), drill::kTerminalOptions);
  console::Console console(*backend, std::string(edition.program));
  drill::runDrill(edition, console);
}
