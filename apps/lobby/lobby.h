// LOBBY, the menu the drill programs are started from and return to: four
// sections under the letters A to D; a choice leaves the section letter in the
// hand-off file "SWITCH" and starts the drill program that serves it in
// LOBBY's place. Written over console::Console only, so the tests run it on the
// memory back end. Rows and columns count from 1.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace lobby {

// Writes the hand-off file's `contents`; false with `error` set on failure.
using SwitchWriter = std::function<bool(const std::string& contents, std::string& error)>;

// Shows the menu and serves it until the user leaves (returns) or chooses a
// section (writes the hand-off file and starts the drill; does not return).
void runLobby(console::Console& console, const SwitchWriter& writeSwitch);

}  // namespace lobby
