/*
 * Holds the one shared state plus pointers to the current edition and console. edition() and con()
 * dereference those pointers unchecked, so install() must run first and both objects must outlive
 * their use.
 */
#include "state/state.h"

namespace drill {
namespace {

const Edition* installedEdition = nullptr;
console::Console* installedConsole = nullptr;

}  // namespace

State state;

const Edition& edition() {
  return *installedEdition;
}
console::Console& con() {
  return *installedConsole;
}

void install(const Edition& chosen, console::Console& console) {
  installedEdition = &chosen;
  installedConsole = &console;
  state = State{};
}

int groupQuestionCount() {
  // A positive single count applies whatever the group number; otherwise the group's own entry
  // counts.
  return state.singleQuestionCount > 0 ? state.singleQuestionCount
                                       : state.questionCount[state.groupNumber];
}

}  // namespace drill
