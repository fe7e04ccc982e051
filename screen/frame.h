// The fixed elements of the drill screens: the title bar and the three screen
// headers, the question label, the rule of row 23, the clearing of rows 23 and
// 24, the navigation line with its number field, and the wait message. Rows
// and columns count from 1; nothing here writes row 25.
#pragma once

#include <string>

namespace console {
class Console;
}

namespace drill {

inline constexpr char kRuleChar = '\xC4';    // single horizontal line
inline constexpr char kBarChar = '\xCD';     // double horizontal line
inline constexpr char kMarkerChar = '\xAE';  // left-pointing double angle

// The letter of the current group: code groupNumber - groupOffset + 64.
std::string groupLetter();

void drawTitleBar();
void drawMenuHeader();
void drawPlainHeader();
void drawQuestionHeader();

void drawQuestionLabel();
void drawNavigationLine();

// The helpers LOBBY shares draw on the console they are given; the forms
// without one draw on the drill's console, con().
//
// The rule of row 23 in the highlight pair, leaving that pair set (a prompt on
// row 24 follows it).
void drawRule(console::Console& con);
void drawRule();
// Rows 23 and 24 blank, in the colours in effect.
void clearBottomRows(console::Console& con);
void clearBottomRows();
// The screen cleared, the cursor hidden, and "One moment, please ... ..." on
// row 12: shown before another program is started.
void showWaitMessage(console::Console& con);
void showWaitMessage();

// A letter between two blanks in the bar pair, as the answer fields show it
// (" N " of a [Y/N] question, the letter of an answer).
void printLetterField(console::Console& con, const std::string& letter);
void printLetterField(const std::string& letter);

}  // namespace drill
