// The answer-key tables of the drill programs, as `drillkit keys` prints them:
// for every group its content file, section, name, question count, key letters
// and seconds per question. The readable table is for authors and teachers;
// the tab-separated export is what scripts and tests read in place of the C++
// tables (the build writes it to editions.tsv).
#pragma once

#include <span>
#include <string>

#include "state/edition.h"

namespace drillkit {

// Per program, per section, one line a group, in menu order.
std::string keysTable(std::span<const drill::Edition* const> editions);

// A header line, then one line a group, fields separated by tabs:
//   program section section_name title message file group letter name count seconds key
// `title` is the section's title bar text without its framing blanks,
// `message` the section's message file (empty when it has none), `letter` the
// group's menu letter, `name` its menu label, `key` its answer letters, one a
// question. No field holds a tab or a line end.
std::string keysTsv(std::span<const drill::Edition* const> editions);

}  // namespace drillkit
