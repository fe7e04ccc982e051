// LOBBY, the menu the drill programs are started from and return to: the
// sections of every edition (content/edition_list.h) under their letters; a
// choice leaves the section letter in the hand-off file "SWITCH" and starts
// the drill program that serves it in LOBBY's place. Written over console::Console only, so the
// tests run it on the memory back end. Rows and columns count from 1.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace lobby {

// Writes the hand-off file's `contents`; false with `error` set on failure.
using SwitchWriter = std::function<bool(const std::string& contents, std::string& error)>;

// The folder LOBBY runs in, where the drills will look for their content
// files: its path, for reports, and whether it holds the content file `name`.
struct Folder {
  std::string path;
  std::function<bool(const std::string& name)> holds;
  // A visitor of drill-web: reports name the content files alone, never the
  // server's folders, and give no advice meant for the machine's own user.
  bool visitor = false;
};

// LOBBY --help: the usage, and the sections under their letters with the
// drill that serves each.
std::string helpText();

// Shows the menu and serves it until the user leaves (returns) or chooses a
// section (writes the hand-off file and starts the drill; does not return).
// A section whose content files are not all in `folder` is not started: the
// program ends with a report naming the folder and the missing files, and
// writes nothing. When no section's files are all there, the program ends so
// before the menu is shown.
void runLobby(console::Console& console, const Folder& folder, const SwitchWriter& writeSwitch);

}  // namespace lobby
