/*
 * Switches the console between three colour pairs. The print helpers end in the normal pair
 * whatever was set before, so a caller using another pair must set it again.
 */
#include "screen/colours.h"

#include "state/state.h"

namespace drill {

void setNormalPair() {
  con().setColours(kBrown, kBlack);
}
void setBarPair() {
  con().setColours(kBlack, kLightCyan);
}
void setHighlightPair() {
  con().setColours(kLightCyan, kBlack);
}

void printHighlighted(std::string_view text, bool lineEnd) {
  setHighlightPair();
  con().print(text, lineEnd);
  setNormalPair();
}
void printInBarPair(std::string_view text, bool lineEnd) {
  setBarPair();
  con().print(text, lineEnd);
  setNormalPair();
}

}  // namespace drill
