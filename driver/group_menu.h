// The group menu, the program's home screen: the groups of the selected
// section under their letters, a letter (either case) to start one, Escape to
// leave for LOBBY. Every display resets the counts of the group run.
#pragma once

namespace drill {

// Shows the menu and returns when a group is chosen, with groupNumber set.
// (Leaving for LOBBY never returns.)
void showGroupMenu();

}  // namespace drill
