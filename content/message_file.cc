#include "content/message_file.h"

#include <cmath>

#include "driver/state.h"
#include "input/await_key.h"
#include "screen/frame.h"
#include "screen/text_render.h"

namespace drill {
namespace {

// Reads the file into messageLine and returns the number of pages to show.
int readMessageFile(const std::string& name) {
  con().open(name);
  state.messagePageCount = console::textToNumber(con().readField());
  if (state.messagePageCount >= kPages + 1) {
    con().fail(name, "page count " + console::numberText(state.messagePageCount).substr(1) +
                         " is more than the " + std::to_string(kPages) + " pages a message holds");
  }
  // Below 1 (a huge negative count included) no page: converting such a value
  // to int would be undefined.
  int pages = state.messagePageCount < 1 ? 0 : static_cast<int>(std::floor(state.messagePageCount));
  for (int page = 1; page <= pages; ++page) {
    for (int line = 1; line <= kPageLines; ++line)
      state.messageLine[page][line] = con().readField();
  }
  con().close();
  return pages;
}

void drawPage(int page) {
  drawPlainHeader();
  for (int line = 1; line <= kPageLines; ++line) {
    state.drawText = state.messageLine[page][line];
    con().locate(2 * line + 2, 1);
    drawSlice(1);
    con().locate(2 * line + 3, 1);
    drawSlice(2);
  }
}

}  // namespace

void showMessage() {
  int number = state.messageBefore[state.questionNumber];
  if (number == 0) return;
  int pages = readMessageFile(edition().messageFileName(number));
  for (int page = 1; page <= pages; ++page) {
    drawPage(page);
    do {
      showContinuePrompt();
      waitForKey();
    } while (state.escapeFlag == 1);
  }
  state.messageBefore[state.questionNumber] = 0;
}

}  // namespace drill
