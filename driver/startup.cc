/*
 * Sets up the shared state from SWITCH and the installed edition, then alternates menu and group
 * run for good; install has to come first, since startUp already uses the console and the edition.
 */
#include "driver/startup.h"

#include "content/tables.h"
#include "driver/group_menu.h"
#include "driver/group_run.h"
#include "screen/colours.h"
#include "state/state.h"

namespace drill {

void startUp() {
  setNormalPair();
  // Without SWITCH the program was not started from the menu.
  con().open("SWITCH",
             "The drills are started from their menu: run drill, or LOBBY in a folder of content "
             "files.");
  state.sectionLetter = edition().switchIsLine ? con().readLine() : con().readField();
  con().close();
  state.blank40 = std::string(40, ' ');
  state.blank80 = std::string(80, ' ');
  // Whatever is not exactly the first section's letter, its lower-case form included, selects the
  // second section.
  bool first = state.sectionLetter == edition().firstSection;
  int section = first ? 0 : 1;
  state.sectionTitle = edition().sectionTitle(section);
  state.groupOffset = edition().menus[section].groupBase;
  fillContentTables();
}

void runDrill() {
  startUp();
  for (;;) {
    showGroupMenu();
    runGroup();
  }
}

void runDrill(const Edition& edition, console::Console& console) {
  install(edition, console);
  runDrill();
}

}  // namespace drill
