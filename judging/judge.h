// Judging a letter answer, the right/wrong report with its sound, the counts of
// the group run, and the status line with the score.
//
// Counting rules: takenCount grows at every arrival at a question and shrinks
// again when the arrival's first answer key is the pass; rightCount or
// wrongCount grows by the first letter answer of an arrival only.
#pragma once

namespace drill {

// What judging hands back to the group run.
enum class Outcome { secondTry, questionDone };

// Reports "(X) Wrong." with a low tone or "(X) Correct!" with the beep on row
// 22, counts the first letter of an arrival, then runs the answer feedback.
Outcome judgeAnswer();

// The status line of row 22: taken, right, wrong and the score, or
// "No answer given." (then rows 23 and 24 are cleared).
void drawStatusLine();

// The share of right answers in per cent, rounded to the nearest whole number,
// halves up, computed exactly.
int scorePercent(int right, int taken);

}  // namespace drill
