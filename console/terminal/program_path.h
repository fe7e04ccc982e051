// Finding the program to start in place of the running one: first the folder
// the running program was started from, so the programs of one installation
// find each other, then the folders of PATH. No shell is involved.
#pragma once

#include <string>

namespace console::terminal {

// The path `name` is started from: `ownFolder`, then each folder of `path`
// (colon separated; an empty entry is the current directory). On failure
// returns "" and sets `error` to ENOENT, or to EACCES when only files that may
// not be executed were found.
std::string findProgram(const std::string& name, const std::string& ownFolder,
                        const std::string& path, int& error);

// The folder holding the running program's executable, "" if unknown.
std::string ownFolder();

// Marks every descriptor but standard input, output and error close-on-exec,
// whoever opened it (a sound library's device files among them), so the
// program started next inherits nothing else. A failed exec leaves them open.
void closeAllButStandardOnExec();

}  // namespace console::terminal
