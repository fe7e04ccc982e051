// The sizes of the program-wide state's tables: they hold every edition's
// groups, counts and message pages (Edition.EveryListedEditionFitsTheState
// checks). drillkit reads the message figures to refuse what the programs
// could not hold.
#pragma once

namespace drill {

inline constexpr int kGroupSlots = 21;      // group tables 0 to 20
inline constexpr int kQuestionSlots = 86;   // per-question tables 0 to 85
inline constexpr int kTriedQuestions = 51;  // choiceTried questions 0 to 50
inline constexpr int kTextQuestions = 41;   // questionText questions 0 to 40
inline constexpr int kPages = 5;            // messageLine pages 1 to 5
inline constexpr int kPageLines = 9;        // messageLine lines 1 to 9

}  // namespace drill
