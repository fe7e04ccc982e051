/*
 * Grades files of answers against the built-in keys. gradeFiles reads each file, parseAnswers
 * turns its text into Answers or reports what is wrong with it, and gradeReport counts the Answers
 * and lays out the table. gradeReport indexes the key and divides by counts without checks of its
 * own, so it relies on parseAnswers having let through only questions and letters in range.
 * Answers from different sheets are kept apart all the way, from the duplicate check to the
 * overall figures.
 */
#include "tools/drillkit/grade.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "tools/drillkit/file_io.h"

namespace drillkit {
namespace {

constexpr int kChoices = 5;  // guessing blind gets one in five

// The text is a view into the line it was cut from, so a Field must not outlive the text being
// parsed. The column counts bytes from 1, with a tab as one.
struct Field {
  std::string_view text;
  int column = 0;
};

// Splits at runs of blanks and tabs, so "  SK2B13 1" gives fields at columns 3 and 10. A blank
// line gives no fields.
std::vector<Field> fieldsOf(std::string_view line) {
  std::vector<Field> fields;
  std::size_t i = 0;
  while (true) {
    i = line.find_first_not_of(" \t", i);
    if (i == std::string_view::npos) return fields;
    std::size_t end = std::min(line.find_first_of(" \t", i), line.size());
    fields.push_back({line.substr(i, end - i), static_cast<int>(i) + 1});
    i = end;
  }
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// FILE of an answer line: "VRB2A1", "vrb2a1", "VRB2A1.choices", "VRB2A1.full.txt",
// the sheet's path.
std::string fileName(std::string_view field, std::optional<SheetKind>& sheet) {
  if (std::size_t slash = field.rfind('/'); slash != std::string_view::npos)
    field.remove_prefix(slash + 1);  // "sheets/VRB2A1.choices.txt"
  std::string name = upper(field);
  // ".TXT" has to go first, or the sheet suffix would not be at the end: "vrb2a1.full.txt" becomes
  // "VRB2A1.FULL", then "VRB2A1" with the sheet set to full. Without a suffix, `sheet` is left as
  // it was.
  if (name.ends_with(".TXT")) name.resize(name.size() - 4);
  for (auto [suffix, kind] :
       {std::pair{".CHOICES", SheetKind::choices}, std::pair{".FULL", SheetKind::full}}) {
    if (name.ends_with(suffix)) {
      name.resize(name.size() - std::string_view(suffix).size());
      sheet = kind;
    }
  }
  return name;
}

std::string sheetWord(const std::optional<SheetKind>& sheet) {
  if (!sheet) return "-";
  return *sheet == SheetKind::choices ? "choices" : "full";
}

// These numbers are both the sort order of report rows and part of the duplicate key. sheetOf in
// gradeReport turns them back into words, so the two must agree.
int sheetOrder(const std::optional<SheetKind>& sheet) {
  return sheet ? (*sheet == SheetKind::choices ? 1 : 2) : 0;
}

int programOrder(const drill::Edition* edition) {
  std::vector<const drill::Edition*> all = allEditions();
  return static_cast<int>(std::find(all.begin(), all.end(), edition) - all.begin());
}

struct Tally {
  int right = 0;
  int answered = 0;
  std::vector<int> correct;  // question numbers answered correctly
};

// t.answered must not be 0. That holds because gradeReport creates a Tally only when it is about
// to count an answer in it. The widths match the heading line there: 2 right of 3 gives "2/3" and
// 66.7 %.
std::string figures(const Tally& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%14s %7.1f %%  %9d %%",
                (std::to_string(t.right) + "/" + std::to_string(t.answered)).c_str(),
                100.0 * t.right / t.answered, 100 / kChoices);
  return text;
}

// Text already wider than `width` is not cut, so it pushes the later columns to the right.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::optional<std::vector<Answer>> parseAnswers(std::string_view text, const std::string& path,
                                                Diagnostics& diags) {
  // `diags` may already hold errors from an earlier answers file, so the test at the end compares
  // with this count and not with 0.
  int errorsBefore = diags.errorCount();
  std::vector<Answer> answers;
  std::map<std::tuple<std::string, int, int>, int> seen;  // file, sheet, question -> line
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Without this, a file with CRLF line ends would give "B\r" as its letter, two characters
    // long, and be refused.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<Field> fields = fieldsOf(line);
    if (fields.empty() || fields[0].text.starts_with("#")) continue;
    auto error = [&](const Field& at, const std::string& message) {
      diags.error(path, number, at.column, message);
    };
    if (fields.size() < 3) {
      error(fields.back(), "expected FILE QUESTION LETTER (as 'VRB2A1 3 B'), found " +
                               std::to_string(fields.size()) +
                               (fields.size() == 1 ? " field" : " fields"));
      continue;
    }
    Answer answer;
    answer.line = number;
    std::string name = fileName(fields[0].text, answer.sheet);
    std::optional<ContentFile> file = identifyContentFile(name);
    if (!file) {
      error(fields[0], unknownNameMessage(fields[0].text));
      continue;
    }
    if (file->kind != ContentFile::Kind::questions) {
      error(fields[0], name + " is a message file: it has no questions");
      continue;
    }
    answer.file = *file;
    std::string_view q = fields[1].text;
    // At most three digits keeps std::stoi from throwing. Anything else becomes question 0, so
    // "x", "0" and a number past the group's last question all get the same message from the range
    // check.
    bool digits = !q.empty() && q.size() <= 3 && q.find_first_not_of("0123456789") == q.npos;
    answer.question = digits ? std::stoi(std::string(q)) : 0;
    if (answer.question < 1 || answer.question > file->group->count) {
      error(fields[1], "'" + std::string(q) + "' is not a question of " + name + ": it has 1 to " +
                           std::to_string(file->group->count));
      continue;
    }
    std::string_view letter = fields[2].text;
    // A field that is not one character long becomes 0, which fails the range test below just as
    // 'F' does.
    answer.letter = letter.size() == 1 ? upper(letter)[0] : 0;
    if (answer.letter < 'A' || answer.letter > 'E') {
      error(fields[2], "'" + std::string(letter) + "' is not an answer: a letter from A to E");
      continue;
    }
    // emplace leaves an existing entry alone, so a repeat is reported with the line of the first
    // answer. The name is already in its bare upper-case form, so "vrb2a1.txt" and "VRB2A1"
    // collide, while the same question may be answered once for each sheet.
    auto [at, fresh] =
        seen.emplace(std::tuple{name, sheetOrder(answer.sheet), answer.question}, number);
    if (!fresh) {
      error(fields[0], "question " + std::to_string(answer.question) + " of " + name +
                           " is answered twice (first on line " + std::to_string(at->second) + ")");
      continue;
    }
    answers.push_back(answer);
  }
  // One error drops all the answers, but only after the whole text has been read, so the reader
  // sees the faults together. A file with only comments is no error and returns an empty list.
  if (diags.errorCount() != errorsBefore) return std::nullopt;
  return answers;
}

std::string gradeReport(const std::string& path, const std::vector<Answer>& answers) {
  // Rows in the programs' order: DRILLA before DRILLB, groups by number; the
  // sheet a row's answers came from is part of its key.
  using GroupKey = std::tuple<int, int, int>;    // program, group, sheet
  using SectionKey = std::tuple<int, int, int>;  // program, section, sheet
  // The ContentFile of a row is that of the first answer counted in it. For a section, only what
  // its groups share is printed from it: the program and the section's name.
  std::map<GroupKey, std::pair<ContentFile, Tally>> groups;
  std::map<SectionKey, std::pair<ContentFile, Tally>> sections;
  std::map<int, Tally> overall;  // by sheet
  for (const Answer& a : answers) {
    int program = programOrder(a.file.edition), sheet = sheetOrder(a.sheet);
    bool right = a.file.group->key[static_cast<std::size_t>(a.question - 1)] == a.letter;
    // Each answer counts in three rows at once: its group, its section and its sheet's overall.
    // The pointers stay good because adding to a std::map does not move its other entries.
    for (Tally* t : {&groups.try_emplace({program, a.file.number, sheet}, a.file, Tally{})
                          .first->second.second,
                     &sections.try_emplace({program, a.file.section(), sheet}, a.file, Tally{})
                          .first->second.second,
                     &overall[sheet]}) {
      t->answered += 1;
      t->right += right;
    }
    if (right) groups[{program, a.file.number, sheet}].second.correct.push_back(a.question);
  }
  auto sheetOf = [](int order) {
    return order == 0   ? std::string("-")
           : order == 1 ? sheetWord(SheetKind::choices)
                        : sheetWord(SheetKind::full);
  };
  constexpr std::size_t kName = 38, kSheet = 9;
  std::string out = "== " + path + ": " + std::to_string(answers.size()) +
                    (answers.size() == 1 ? " answer" : " answers") + " ==\n";
  if (answers.empty()) return out;
  out +=
      padded("GROUP", kName) + padded("SHEET", kSheet) + "RIGHT/ANSWERED   RIGHT %  BLIND GUESS\n";
  for (const auto& [key, row] : groups) {
    const ContentFile& f = row.first;
    out += padded(padded(f.name(), 8) + std::string(f.edition->program) + " " + f.label(), kName) +
           padded(sheetOf(std::get<2>(key)), kSheet) + figures(row.second) + "\n";
  }
  out += "SECTION\n";
  for (const auto& [key, row] : sections) {
    const ContentFile& f = row.first;
    std::string name = std::string(f.edition->program) + " " +
                       std::string(f.edition->sectionNames[static_cast<std::size_t>(f.section())]);
    out += padded(name, kName) + padded(sheetOf(std::get<2>(key)), kSheet) + figures(row.second) +
           "\n";
  }
  for (const auto& [sheet, tally] : overall)
    out += padded("OVERALL", kName) + padded(sheetOf(sheet), kSheet) + figures(tally) + "\n";
  out += "ANSWERED CORRECTLY\n";
  for (const auto& [key, row] : groups) {
    const Tally& t = row.second;
    std::string list;
    // The numbers were added in the order of the answers file, so a copy is sorted for display;
    // the row itself is const.
    std::vector<int> correct = t.correct;
    std::sort(correct.begin(), correct.end());
    for (int q : correct) list += " " + std::to_string(q);
    int sheet = std::get<2>(key);
    out += padded(row.first.name(), 8) + padded(sheetOf(sheet), kSheet) +
           (sheet == 1 ? "found without the stem:" : "right:") + (list.empty() ? " none" : list) +
           "\n";
  }
  return out;
}

bool gradeFiles(const std::vector<std::string>& paths, std::ostream& out, Diagnostics& diags) {
  bool ok = true;
  bool first = true;
  for (const std::string& path : paths) {
    std::string bytes, error;
    if (!readWholeFile(path, bytes, error)) {
      diags.error(path, 0, 0, "cannot read: " + error);
      ok = false;
      continue;
    }
    std::optional<std::vector<Answer>> answers = parseAnswers(bytes, path, diags);
    if (!answers) {
      ok = false;
      continue;
    }
    // `first` changes only once a report is out, so a file that fails before then does not leave a
    // blank line at the top.
    out << (first ? "" : "\n") << gradeReport(path, *answers);
    first = false;
  }
  return ok;
}

}  // namespace drillkit
