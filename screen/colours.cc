/*
 * Defines the three colour pairs and prints text in the highlight or bar pair. The forms without a
 * console argument pass `con()` to the others, so each pair's colours are written once.
 */
#include "screen/colours.h"

#include "console/console.h"
#include "state/state.h"

namespace drill {

void setNormalPair(console::Console& con) {
  con.setColours(kBrown, kBlack);
}
void setBarPair(console::Console& con) {
  con.setColours(kBlack, kLightCyan);
}
void setHighlightPair(console::Console& con) {
  con.setColours(kLightCyan, kBlack);
}
void setNormalPair() {
  setNormalPair(con());
}
void setBarPair() {
  setBarPair(con());
}
void setHighlightPair() {
  setHighlightPair(con());
}

// Ends in the normal pair whatever was in effect before, so a caller working in another pair must
// set it again afterwards.
void printHighlighted(console::Console& con, std::string_view text, bool lineEnd) {
  setHighlightPair(con);
  con.print(text, lineEnd);
  setNormalPair(con);
}
void printInBarPair(console::Console& con, std::string_view text, bool lineEnd) {
  setBarPair(con);
  con.print(text, lineEnd);
  setNormalPair(con);
}
void printHighlighted(std::string_view text, bool lineEnd) {
  printHighlighted(con(), text, lineEnd);
}
void printInBarPair(std::string_view text, bool lineEnd) {
  printInBarPair(con(), text, lineEnd);
}

}  // namespace drill
