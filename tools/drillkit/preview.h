// The preview: the screens a program draws for one question of a question file,
// or for the pages of a message file, as text. It runs the engine itself on the
// memory console (the same code the programs run, fed the same keys a user
// would press), so what it prints cannot drift from what the programs show.
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"
#include "tools/drillkit/content_name.h"

namespace drillkit {

struct PreviewScreen {
  std::string title;  // "question 3", "page 2 of 4"
  console::Screen screen;
};

struct Preview {
  std::vector<PreviewScreen> screens;
  std::string failure;  // the program's failure report, if it stopped with one
};

// Question `question` (from 1) of `content`, the bytes of question file `file`:
// the screen waiting for an answer; with `answer` ('A' to 'E', 0 for none) also
// the report of that answer and the feedback after it (the explanation of a
// wrong choice with the hint and the offer of a second try, or the correct
// answer's explanation).
Preview previewQuestion(const ContentFile& file, const std::string& content, int question,
                        char answer);

// The pages of `content`, the bytes of message file `file`, as the program
// shows them before question 1 of a group.
Preview previewMessage(const ContentFile& file, const std::string& content);

// The 25 rows of `screen` as UTF-8 lines, trailing blanks dropped.
std::string screenText(const console::Screen& screen);

}  // namespace drillkit
