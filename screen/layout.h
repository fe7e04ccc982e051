// Where everything on the drill screens stands: the rows and columns of the
// title bar, the clock and timer bar, the 40-column text column with the rows
// each kind of text has in it, the choices, the pass line, the status line,
// the rule and the prompt row below it, and the number field. Rows and columns
// count from 1, as Console::locate takes them. Every drawing routine places
// its text by these names, LOBBY shares the menu figures, and drillkit lays
// texts out and checks content files by the text figures, so moving an element
// is a change to this file alone.
#pragma once

namespace drill::layout {

inline constexpr int kScreenColumns = 80;
inline constexpr int kLastRow = 24;  // nothing is drawn below it

// Row 1: the title bar and the question label, row 2: the group label, the
// timer bar and the clock.
inline constexpr int kTitleRow = 1;
inline constexpr int kMenuTitleColumn = 20;   // group menus and LOBBY's menu
inline constexpr int kPlainTitleColumn = 16;  // message pages, the end of a group
inline constexpr int kQuestionLabelColumn = 21;
inline constexpr int kGroupLabelRow = 2;
inline constexpr int kGroupLabelColumn = 42;
inline constexpr int kTimerRow = 2;
inline constexpr int kBarFirstColumn = 16;  // the bar fills columns 16 to 39
inline constexpr int kBarLastColumn = 39;
// The marker stands at kBarEndColumn when the time starts and moves one column
// left for each kBarSteps-th of the allowance.
inline constexpr int kBarEndColumn = 40;
inline constexpr int kBarSteps = 24;
inline constexpr int kClockColumn = 68;

// The text column. A text is cut into slices of kSliceWidth characters, each
// printed after kLeadIn blanks from column 1 (so in columns 16 to 55); a text
// row is cleared over its first kTextClearWidth columns before it is drawn.
inline constexpr int kSliceWidth = 40;
inline constexpr int kLeadIn = 15;
inline constexpr int kTextColumn = kLeadIn + 1;
inline constexpr int kTextClearWidth = 56;

inline constexpr int kStemRows = 5;         // the stem, bottom-aligned above choice (A)
inline constexpr int kChoiceRows = 2;       // a choice, up to the next choice's first row
inline constexpr int kBlockRows = 6;        // a hint or an explanation, below its heading
inline constexpr int kMessageLineRows = 2;  // a line of a message page

// The question screen. The stem fills rows 3 to 7 from the bottom; choice (A)
// to (E) start at rows 8 to 16, two rows apart; the pass line is row 18.
inline constexpr int kStemBaseRow = 2;  // the stem's rows follow this one
inline constexpr int kFirstChoiceRow = kStemBaseRow + kStemRows + 1;
inline constexpr int kPassRow = 18;
// After an answer: the explanation of a wrong answer under its heading on row
// 9, the hint or the correct answer's explanation under theirs on row 16.
inline constexpr int kWrongExplanationRow = 9;
inline constexpr int kHintRow = 16;

// The status line after the feedback and at the end of a group: the count
// taken, the right and wrong counts, the score.
inline constexpr int kStatusRow = 22;
inline constexpr int kStatusTakenColumn = kTextColumn;
inline constexpr int kStatusCountsColumn = 26;
inline constexpr int kStatusScoreColumn = 46;

// A block drawn from the hint row (the hint; the correct answer's explanation)
// has its last row under the status line, which shows after the feedback.
inline constexpr int kBlockRowsClearOfStatus = kStatusRow - kHintRow - 1;
static_assert(kBlockRowsClearOfStatus < kBlockRows);

// The bottom: the rule on row 23, prompts on row 24 in the text column (the
// navigation line from column 2), a [Y/N] answer field after the quit
// question, and the number field at the right end.
inline constexpr int kRuleRow = 23;
inline constexpr int kPromptRow = 24;
inline constexpr int kPromptColumn = kTextColumn;
inline constexpr int kNavigationColumn = 2;
inline constexpr int kQuitAnswerColumn = 41;
inline constexpr int kNumberFieldRow = kPromptRow;
inline constexpr int kNumberFieldColumn = 77;

// Menus (the group menus and LOBBY's) list their items from row 4, every other
// row; message pages show line n on rows 2n + 2 and 2n + 3.
inline constexpr int kMenuFirstRow = 4;
inline constexpr int kMenuColumn = 25;
inline constexpr int kMessageFirstRow = 4;

// Alone on a cleared screen: the wait message and the end of a group.
inline constexpr int kMiddleRow = 12;
inline constexpr int kWaitColumn = 20;
inline constexpr int kEndOfGroupColumn = 25;

}  // namespace drill::layout
