// LOBBY on the terminal: the menu that starts the drill programs.
#include "apps/lobby/lobby.h"
#include "console/console.h"
#include "console/replace_file.h"
#include "console/terminal/terminal_backend.h"

int main() {
  console::terminal::TerminalBackend backend("LOBBY");
  console::Console console(backend, "LOBBY");
  lobby::runLobby(console, [](const std::string& contents, std::string& error) {
    return console::replaceFile("SWITCH", contents, error);
  });
  return 0;  // the back end gives the terminal back as it goes
}
