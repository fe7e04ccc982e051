// Answer sheets: the questions of a question file as plain text for a reader
// who answers without the drill, and without anything that tells the answer.
// Two sheets per file: one with the five choices of each question only (to
// find out what the choices alone give away), one with the whole question.
// Neither holds the key, the hints or the explanations.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/drillkit/content_name.h"
#include "tools/drillkit/diagnostics.h"

namespace drillkit {

// What a sheet shows of a question, unwrapped: one line each, without the
// choices' labels.
struct SheetQuestion {
  std::string stem;
  std::array<std::string, 5> choices;
};

enum class SheetKind { choices, full };

// `text` as one line: the blanks that pad it to the 40-column slices, and any
// other run of blanks, made one; a blank put back where a row ends with a word
// in its 40th column and the next begins with one.
std::string unwrapText(std::string_view text);

// The questions of the question file `content` (the bytes of content file
// `file`, named `path` in diagnostics), or nothing when it cannot be read in
// full.
std::optional<std::vector<SheetQuestion>> sheetQuestions(std::string_view content,
                                                         const ContentFile& file,
                                                         const std::string& path,
                                                         Diagnostics& diags);

// The sheet's text, UTF-8 with LF line ends.
std::string sheetText(const ContentFile& file, const std::vector<SheetQuestion>& questions,
                      SheetKind kind);

// The sheet's file name: "VRB2A1.choices.txt", "VRB2A1.full.txt".
std::string sheetName(const ContentFile& file, SheetKind kind);

// Writes both sheets of each question file of `paths` (content files, or
// courseware sources: names ending in .txt, built in memory first; a folder
// stands for the content files of question groups in it) into
// `outDir`, and says on `out` what was written; message files among them are
// passed over (so a whole courseware folder may be given). Nothing is written
// when any file has an error; false then.
bool writeSheets(const std::vector<std::string>& paths, const std::string& outDir,
                 Diagnostics& diags, std::ostream& out);

}  // namespace drillkit
