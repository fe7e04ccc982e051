// Start-up and the program's endless cycle: read the section letter from
// SWITCH, make the working strings, select the section, fill the content
// tables, then alternate between the group menu and group runs. Leaving is only
// through the quit confirmation, which starts LOBBY in the program's place.
#pragma once

namespace console {
class Console;
}

namespace drill {

struct Edition;

// Start-up steps: normal colours, SWITCH, blanks and module tag, section
// selection, content tables.
void startUp();

// startUp, then the menu and group runs without end. Returns only by the
// console's program start or failure (which do not return to the engine).
[[noreturn]] void runDrill();

// The program `edition` on `console`: installs both (resetting the state),
// then runDrill. What every entry point runs, on the terminal or in memory.
[[noreturn]] void runDrill(const Edition& edition, console::Console& console);

}  // namespace drill
