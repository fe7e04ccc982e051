// Grading answers given without the drill: a reader who worked from the
// answer sheets (sheet.h) writes one line per question answered,
//
//   FILE QUESTION LETTER [note...]
//
// (FILE a question file's name, "VRB2A1", or a sheet's, "VRB2A1.choices";
// blank lines and '#' comments skipped; the note is the reader's own and
// ignored), and the answers are judged against the programs' built-in answer
// keys. Figures are given per group, per section and overall, beside the 20 %
// that guessing blind gets.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/drillkit/content_name.h"
#include "tools/drillkit/diagnostics.h"
#include "tools/drillkit/sheet.h"

namespace drillkit {

struct Answer {
  ContentFile file;
  std::optional<SheetKind> sheet;  // when FILE names the sheet the reader worked from
  int question = 0;
  char letter = 0;  // 'A' to 'E'
  int line = 0;
};

// The answers of `text`, the answers file `path`; faults to `diags` (and
// nothing returned when there is one).
std::optional<std::vector<Answer>> parseAnswers(std::string_view text, const std::string& path,
                                                Diagnostics& diags);

// The fixed-width report of `answers`, headed by `path`.
std::string gradeReport(const std::string& path, const std::vector<Answer>& answers);

// Grades each answers file of `paths` in turn onto `out`. False when any has
// an error (that file is then not graded).
bool gradeFiles(const std::vector<std::string>& paths, std::ostream& out, Diagnostics& diags);

}  // namespace drillkit
