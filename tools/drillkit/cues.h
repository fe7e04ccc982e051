// Answer cues: faults of form that let a test-wise student find the key
// without reading the question, or that make a screen read badly. Each is a
// warning at the place in the source to rework:
//
//  - two-blank choices whose repeated words meet only in the key (the key is
//    the one choice whose first word recurs among the first words and whose
//    second word recurs among the second words);
//  - a key that is the only phrase among single words, or the only single
//    word among phrases;
//  - a key that is the uniquely longest choice in more than 30 % of a group's
//    questions (one warning for the group);
//  - a hint holding a content word of the key (5 letters or more, in any
//    inflection) that neither the stem nor another choice holds;
//  - a stem word of a word question (the first section of either program:
//    antonyms, analogies) that is already a stem word in another group;
//  - a stem whose last row, right above choice (A), is a single word;
//  - a message line whose last row is a single word.
#pragma once

#include <string_view>
#include <vector>

#include "tools/drillkit/diagnostics.h"
#include "tools/drillkit/source.h"

namespace drillkit {

// Finds the cues in `sources`; stem words are compared across all of them.
void findCues(const std::vector<ParsedSource>& sources, Diagnostics& diags);

// True when `a` and `b` (lower case) are one word in two inflections, or the
// same word: "tranquil" and "tranquility", "study" and "studied".
bool sameWord(std::string_view a, std::string_view b);

}  // namespace drillkit
