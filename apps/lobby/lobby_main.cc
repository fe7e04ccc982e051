// LOBBY on the terminal: the menu that starts the drill programs.
#include "apps/lobby/lobby.h"
#include "apps/lobby/switch_file.h"
#include "console/console.h"
#include "console/terminal/terminal_backend.h"

int main() {
  // The drills' waiting colours, so the size notice looks the same in all
  // three programs; a refused key clicks, as in the menu.
  auto backend = console::terminal::makeTerminalBackend(
      "LOBBY", {.waitingFg = 11, .waitingBg = 0, .refusedHz = 100, .refusedTicks = 0.2});
  console::Console console(*backend, "LOBBY");
  lobby::runLobby(console, [](const std::string& contents, std::string& error) {
    return lobby::replaceFile("SWITCH", contents, error);
  });
  return 0;  // the back end gives the terminal back as it goes
}
