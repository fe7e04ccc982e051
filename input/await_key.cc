#include "input/await_key.h"

#include "console/keys.h"
#include "input/number_entry.h"
#include "input/quit.h"
#include "input/timer_bar.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "state/state.h"

namespace drill {
namespace {

bool isDigit(unsigned char code) {
  return code >= '0' && code <= '9';
}

// Left, Right or Up: the last character carries the scan code; the plain
// letters K, M and H are not arrows.
bool isArrow(const std::string& key) {
  unsigned char last = static_cast<unsigned char>(key.back());
  return (last == console::keys::kLeft && key != "K") ||
         (last == console::keys::kRight && key != "M") ||
         (last == console::keys::kUp && key != "H");
}

void echoDigit() {
  con().locate(layout::kNumberFieldRow, layout::kNumberFieldColumn);
  printInBarPair(" " + state.keyString + std::string(edition().digitEchoBlanks, ' '));
}

}  // namespace

std::string readAnyKey() {
  std::string key;
  while (key.empty()) key = con().readKey();
  return key;
}

void awaitKey() {
  // The first poll updates the display at once; after that each poll may idle
  // until the next moment the marker or the clock changes.
  double wakeAt = con().clock();
  for (;;) {
    con().capsLockOn();
    state.keyString = con().readKey(wakeAt);
    updateTimerDisplay();
    wakeAt = state.timerWakeAt;
    std::string& key = state.keyString;
    if (key.empty()) continue;
    unsigned char first = static_cast<unsigned char>(key[0]);
    bool navigation = state.inputMode == 1;
    if (navigation && isDigit(first)) {
      echoDigit();
      enterQuestionNumber();
      return;
    }
    if (first == console::keys::kEscape) return;
    if (navigation && first == console::keys::kEnter) return;
    if (navigation && isArrow(key)) return;
    if ((first >= 'a' && first <= 'e') || key == "p") key = std::string(1, char(first - 32));
    if (!navigation &&
        (key == "A" || key == "B" || key == "C" || key == "D" || key == "E" || key == "P")) {
      return;
    }
    con().click();
  }
}

void waitForKey() {
  state.waitKey = readAnyKey();
  if (state.waitKey[0] == console::keys::kEscape) {
    state.escapeFlag = 1;
    confirmQuitToMenu();
    return;
  }
  state.escapeFlag = 0;
}

void showContinuePrompt() {
  drawRule();
  con().locate(layout::kPromptRow, layout::kPromptColumn);
  con().print("Hit any key to continue ... ...", false);
  setNormalPair();
}

void waitToContinue(void (*drawPrompt)()) {
  do {
    drawPrompt();
    waitForKey();
  } while (state.escapeFlag == 1);
}

}  // namespace drill
