// Lexical answer cues: what the meanings of the choices give away, judged by
// the lexical database (lexicon.h). Each warning carries its name in brackets,
// by which an author silences it for one question with a comment line in the
// question's block, "# cue-ok KIND: reason" (source.h):
//
//  - key-opposite: in an antonym set, the key and another choice are
//    opposites (directly, or for adjectives through similar-to or derived
//    forms); in a one-blank set, the key's opposite is among the choices;
//  - stem-synonym: in an antonym set, a choice means what the stem means
//    (they share a synset, or are joined by similar-to);
//  - choice-pair: two choices of an antonym or one-blank set are opposites,
//    or near-synonyms (a pair with the key that key-opposite reports is not
//    reported again);
//  - two-blank-shape (for a whole two-blank group; silenced before
//    "question 1"): every set has the same shape (which first and which
//    second words repeat across the choices), or the odd choice (the one
//    sharing no word with the others) is never the key.
#pragma once

#include <vector>

#include "tools/drillkit/builder.h"
#include "tools/drillkit/diagnostics.h"
#include "tools/drillkit/lexicon.h"

namespace drillkit {

// Finds the lexical cues in `sources`: as warnings, or as errors when
// `asErrors`.
void findLexicalCues(const std::vector<ParsedSource>& sources, const Lexicon& lexicon,
                     bool asErrors, Diagnostics& diags);

}  // namespace drillkit
