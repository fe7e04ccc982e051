#include "content/message_file.h"

#include <cmath>

#include "state/state.h"

namespace drill {

int readMessage(int number) {
  const std::string name = edition().messageFileName(number);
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

}  // namespace drill
