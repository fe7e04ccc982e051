// Question files: one per group, named prefix, module tag and group number
// ("SK2B10", "VRB2A18"), holding twelve text fields per question (stem, choices
// A to E, hint, explanations of A to E), the field number running fastest.
#pragma once

namespace drill {

// Reads the current group's file into questionText. A file that ends early
// stops the program with a report naming it, and so does an empty one (or one
// of blanks and line ends only), which would otherwise show a group with
// another group's texts; fields after the last question are not read.
void loadQuestionFile();

}  // namespace drill
