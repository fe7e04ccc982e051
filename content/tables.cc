/*
 * Copies the installed edition's group data into arrays in the global state, indexed by group
 * number, and derives per-question entries from them. The tables and groupNumber must be set
 * before the two per-question fillers run.
 */
#include "content/tables.h"

#include "state/state.h"

namespace drill {

void fillContentTables() {
  for (const GroupInfo& group : edition().groups) {
    state.groupName[group.number] = group.name;
    state.answerKey[group.number] = group.key;
    state.questionCount[group.number] = group.count;
    state.timeAllowance[group.number] = group.seconds;
  }
  state.singleQuestionCount = edition().singleQuestionCount;
}

void fillGroupAnswers() {
  const std::string& key = state.answerKey[state.groupNumber];
  for (int q = 1; q <= groupQuestionCount(); ++q) {
    // Questions count from 1 but key positions from 0: in the key EDCCD, question 2 gets "D".
    state.correctAnswer[q] = key.substr(static_cast<std::size_t>(q - 1), 1);
    state.givenAnswer[q] = "-";
  }
}

void refreshQuestionSettings() {
  state.messageBefore[1] = edition().messageFor(state.sectionLetter);
  for (int q = 1; q <= groupQuestionCount(); ++q) {
    state.questionTime[q] = state.timeAllowance[state.groupNumber];
  }
}

}  // namespace drill
