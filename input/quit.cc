#include "input/quit.h"

#include "input/await_key.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "state/state.h"

namespace drill {

void click() {
  con().tone(100, 0.2);
}

void confirmQuitToMenu() {
  drawRule();
  con().locate(24, 1);
  con().print(state.blank80, false);
  con().locate(24, 16);
  con().print("Quit to main menu [Y/N]? ", false);
  setBarPair();
  con().print(" N ", false);
  setNormalPair();
  for (;;) {
    std::string key = readAnyKey();
    if (key == "Y" || key == "y") {
      con().locate(24, 41);
      setBarPair();
      con().print(" Y ", false);
      setNormalPair();
      showWaitMessage();
      con().startProgram("LOBBY");
    }
    if (key == "N" || key == "n" || key[0] == '\r') return;
    click();
  }
}

}  // namespace drill
