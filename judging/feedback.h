// The feedback after a judged letter: the report stays until a key, then the
// stem with the explanation of a wrong choice and the hint, and the offer of a
// second try; or, after a right answer or the fifth answer of an arrival, the
// correct answer with its explanation.
#pragma once

#include "judging/judge.h"

namespace drill {

Outcome showAnswerFeedback();
void explainWrongAnswer();
Outcome offerRetry();
void showCorrectAnswer();

}  // namespace drill
