/*
 * Fills questionText from the current group's file, taking as many questions as the group has and
 * leaving later slots untouched.
 */
#include "content/question_file.h"

#include "state/state.h"

namespace drill {

void loadQuestionFile() {
  con().open(edition().questionFileName(state.groupNumber));
  for (int q = 1; q <= groupQuestionCount(); ++q) {
    for (int field = 1; field <= 12; ++field) state.questionText[field][q] = con().readField();
  }
  con().close();
}

}  // namespace drill
