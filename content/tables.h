// Filling the program-wide content tables from the installed edition: once at
// start-up, the correct answers at the start of a group run, and the
// per-question settings at every arrival at a question.
#pragma once

namespace drill {

// Group names, answer keys, question counts and time allowances.
void fillContentTables();

// correctAnswer(q) from the group's key and givenAnswer(q) "-" for its questions.
void fillGroupAnswers();

// Arms the message before question 1 and sets every question's time allowance.
void refreshQuestionSettings();

}  // namespace drill
