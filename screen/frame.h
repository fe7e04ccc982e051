// The fixed elements of the drill screens: the title bar and the three screen
// headers, the question label, the rule of row 23, the clearing of rows 23 and
// 24, the navigation line with its number field, and the wait message. Rows
// and columns count from 1; nothing here writes row 25.
#pragma once

#include <string>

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
void drawRule();
void clearBottomRows();
void drawNavigationLine();
void showWaitMessage();

// A letter between two blanks in the bar pair, as the answer fields show it
// (" N " of a [Y/N] question, the letter of an answer).
void printLetterField(const std::string& letter);

}  // namespace drill
