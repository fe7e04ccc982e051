// The colours of the drill screens: brown text on black, the bar pair (black
// on light cyan) of the title bar and the answer fields, and the highlight
// pair (light cyan on black) of the rules, the marker and chosen texts.
#pragma once

#include <string_view>

namespace drill {

inline constexpr int kBlack = 0;
inline constexpr int kBrown = 6;
inline constexpr int kLightCyan = 11;

void setNormalPair();     // 6 on 0
void setBarPair();        // 0 on 11
void setHighlightPair();  // 11 on 0

// Prints `text` from the cursor in the highlight pair, or the bar pair, then
// sets the normal pair again.
void printHighlighted(std::string_view text, bool lineEnd = false);
void printInBarPair(std::string_view text, bool lineEnd = false);

}  // namespace drill
