// The readable courseware sources (courseware/FORMAT.md): question sources,
// twelve named items per question, and message sources, pages of display lines.
// Parsing turns the UTF-8 source into code page 437 texts and reports every
// fault of the source's own form; what the programs' tables require (answer key,
// question count) and what fits on the screen is the builder's business.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/drillkit/content_name.h"
#include "tools/drillkit/diagnostics.h"

namespace drillkit {

struct SourcePos {
  int line = 0;
  int column = 0;
};

// One text of a source, in code page 437, with where it starts.
struct SourceText {
  std::string text;
  SourcePos pos;
  bool present = false;
};

// The items of a question in the order of the content file's twelve fields:
// stem, choices A to E, hint, explanations of A to E.
inline constexpr int kItems = 12;
// "stem", "A", ..., "hint", "why A", ...
std::string_view itemName(int item);

// The answer cues an author may silence, by name, with a comment line
// "# cue-ok KIND: reason" (a reason is required): inside a question's block
// for that question, or, for the group-wide two-blank-shape, before
// "question 1".
inline constexpr std::array<std::string_view, 4> kCueKinds = {"key-opposite", "stem-synonym",
                                                              "choice-pair", "two-blank-shape"};
inline constexpr std::string_view kGroupCueKind = "two-blank-shape";

struct CueOk {
  std::string kind;
  SourcePos pos;
};

struct QuestionSource {
  int number = 0;
  std::vector<CueOk> cueOks;
  SourcePos pos;
  std::array<SourceText, kItems> items;
  char marked = 0;  // the choice letter marked with '*', 0 if none
  SourcePos markPos;
};

struct QuestionSourceFile {
  std::vector<QuestionSource> questions;
  std::vector<CueOk> cueOks;  // before question 1: for the whole group
  int lastLine = 0;           // where "the end of the file" is reported
  bool notText = false;       // reading stopped: the file is not text
};

struct MessagePage {
  SourcePos pos;                  // the "page" line
  std::vector<SourceText> lines;  // display lines, trailing empty lines dropped
};

struct MessageSourceFile {
  std::vector<MessagePage> pages;
  int lastLine = 0;
  bool notText = false;
};

// Parse `bytes`, the contents of source `file`, reporting faults to `diags`.
QuestionSourceFile parseQuestionSource(std::string_view bytes, const std::string& file,
                                       Diagnostics& diags);
MessageSourceFile parseMessageSource(std::string_view bytes, const std::string& file,
                                     Diagnostics& diags);

// A source file read and parsed, with the content file it is for.
struct ParsedSource {
  std::string path;
  ContentFile target;
  QuestionSourceFile questions;  // of a question source
  MessageSourceFile messages;    // of a message source
  // When the source file was last written: of two sources that clash, the
  // one an author has just edited is the one a warning points at.
  std::filesystem::file_time_type modified{};
};

}  // namespace drillkit
