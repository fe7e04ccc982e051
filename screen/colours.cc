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

}  // namespace drill
