// Question files: one per group, named prefix, module tag and group number
// ("SK2B10", "VRB2A18"), holding twelve text fields per question (stem, choices
// A to E, hint, explanations of A to E), the field number running fastest.
#pragma once

namespace drill {

// Reads the current group's file into questionText. An empty file leaves the
// texts as they were; a file that ends early stops the program with a report
// naming it; fields after the last question are not read.
void loadQuestionFile();

}  // namespace drill
