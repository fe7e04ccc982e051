#include "input/quit.h"

#include "console/keys.h"
#include "input/await_key.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "state/state.h"

namespace drill {

void click() {
  con().tone(kClickHz, kClickTicks);
}

void confirmQuitToMenu() {
  drawRule();
  con().locate(24, 1);
  con().print(state.blank80, false);
  con().locate(24, 16);
  con().print("Quit to main menu [Y/N]? ", false);
  printLetterField("N");
  con().showCursor();
  for (;;) {
    console::keys::Answer answer = console::keys::yesNo(readAnyKey());
    if (answer == console::keys::Answer::yes) {
      con().locate(24, 41);
      printLetterField("Y");
      showWaitMessage();
      con().startProgram("LOBBY");
    }
    if (answer == console::keys::Answer::no) {
      con().hideCursor();
      return;
    }
    click();
  }
}

}  // namespace drill
