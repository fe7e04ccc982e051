/*
 * Asks for confirmation on the prompt row and loops until the key counts as yes or no. Any other
 * key clicks and leaves the prompt as it is. The caller has to redraw its own rows after a
 * refusal.
 */
#include "input/quit.h"

#include "console/keys.h"
#include "input/await_key.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "state/state.h"

namespace drill {

void confirmQuitToMenu() {
  drawRule();
  con().locate(layout::kPromptRow, 1);
  con().print(state.blank80, false);
  con().locate(layout::kPromptRow, layout::kPromptColumn);
  con().print("Quit to main menu [Y/N]? ", false);
  printLetterField("N");
  con().showCursor();
  for (;;) {
    console::keys::Answer answer = console::keys::yesNo(readAnyKey());
    if (answer == console::keys::Answer::yes) {
      // Overwrites the N offered as the default, so the field shows the choice before the wait
      // message appears.
      con().locate(layout::kPromptRow, layout::kQuitAnswerColumn);
      printLetterField("Y");
      showWaitMessage();
      con().startProgram("LOBBY");
    }
    if (answer == console::keys::Answer::no) {
      con().hideCursor();
      return;
    }
    con().click();
  }
}

}  // namespace drill
