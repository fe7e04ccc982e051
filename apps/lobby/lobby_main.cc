// LOBBY on the terminal: the menu that starts the drill programs. It runs in a
// folder of content files (the launcher `drill` sets one up per user).
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "apps/lobby/lobby.h"
#include "apps/terminal_options.h"
#include "console/console.h"
#include "console/posix_file.h"
#include "console/replace_file.h"
#include "console/terminal/terminal_backend.h"
#include "drill/version.h"

namespace {

// True when the drills can open `name` in the current folder: opened as they
// open their files (a regular file that can be read).
bool opensAsTheDrillsDo(const std::string& name) {
  std::string error;
  return console::openPosixFile(name, error) != nullptr;
}

std::string currentFolder() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string("the current folder") : path.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::string_view arg = argv[1];
    if (argc == 2 && (arg == "--help" || arg == "-h")) {
      std::cout << lobby::helpText();
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::cout << "LOBBY (verbal drills) " << drill::kProjectVersion << "\n";
      return 0;
    }
    std::cerr << "LOBBY: unknown argument '" << arg << "'\nTry 'LOBBY --help'.\n";
    return 2;
  }
  auto backend = console::terminal::makeTerminalBackend("LOBBY", drill::kTerminalOptions);
  console::Console console(*backend, "LOBBY");
  // drill-web marks its sessions: their reports are read by a visitor.
  const char* web = std::getenv("DRILL_WEB_SESSION");
  lobby::Folder folder{currentFolder(), opensAsTheDrillsDo, web && *web};
  lobby::runLobby(console, folder, [](const std::string& contents, std::string& error) {
    return console::replaceFile("SWITCH", contents, error);
  });
  return 0;  // the back end gives the terminal back as it goes
}
