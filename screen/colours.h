// The colours of the drill screens: brown text on black, the bar pair (black
// on light cyan) of the title bar and the answer fields, and the highlight
// pair (light cyan on black) of the rules, the marker and chosen texts.
#pragma once

#include <string_view>

namespace console {
class Console;
}

namespace drill {

inline constexpr int kBlack = 0;
inline constexpr int kBrown = 6;
inline constexpr int kLightCyan = 11;

// Each helper draws on the console it is given; the forms without one draw on
// the drill's console, con(). LOBBY uses the first forms on its own console.
void setNormalPair(console::Console& con);     // 6 on 0
void setBarPair(console::Console& con);        // 0 on 11
void setHighlightPair(console::Console& con);  // 11 on 0
void setNormalPair();
void setBarPair();
void setHighlightPair();

// Prints `text` from the cursor in the highlight pair, or the bar pair, then
// sets the normal pair again.
void printHighlighted(console::Console& con, std::string_view text, bool lineEnd = false);
void printInBarPair(console::Console& con, std::string_view text, bool lineEnd = false);
void printHighlighted(std::string_view text, bool lineEnd = false);
void printInBarPair(std::string_view text, bool lineEnd = false);

}  // namespace drill
