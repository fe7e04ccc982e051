/*
 * Turns question files into plain-text sheets, two for each file: one with the choices alone and
 * one with the stems too. writeSheets expands folders, matches each path to a known content file,
 * gets its bytes (building them first from a .txt source), and has sheetQuestions cut them into
 * questions. Sheets are written only after every input has been read and no error stands in the
 * diagnostics, so a bad input leaves the output folder untouched.
 */
#include "tools/drillkit/sheet.h"

#include <filesystem>
#include <map>
#include <memory>

#include "console/glyphs.h"
#include "console/replace_file.h"
#include "console/text_reader.h"
#include "tools/drillkit/builder.h"
#include "tools/drillkit/file_io.h"
#include "tools/drillkit/wrap.h"

namespace drillkit {
namespace {

// Bytes in memory, handed to the programs' field reader in one piece.
class MemorySource : public console::ByteSource {
 public:
  // Keeps a view, not a copy, so the bytes must outlive the reader that owns this source.
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  std::string_view next(std::string&) override {
    // The first call hands over everything; later calls return an empty view.
    std::string_view got = rest_;
    rest_ = {};
    return got;
  }

 private:
  std::string_view rest_;
};

std::string utf8(std::string_view cp437) {
  std::string text;
  // The cast keeps codes above 127 from turning into negative numbers where char is signed.
  for (char c : cp437) text += console::glyphUtf8(static_cast<std::uint8_t>(c));
  return text;
}

// `choice` without the label the build put before it ("(B) ").
std::string_view withoutLabel(std::string_view choice, char letter) {
  // Only the label of this choice's own letter is removed, so a text that opens with another
  // letter in brackets keeps it. sheetText puts the labels back.
  std::string label = std::string("(") + letter + ") ";
  if (choice.starts_with(label)) choice.remove_prefix(label.size());
  return choice;
}

// The content file of `path`: read as it is, or built from the source it is.
// A source's build warnings are not the sheet's business; its errors are.
std::optional<std::string> contentOf(const std::string& path, const ContentFile& file,
                                     Diagnostics& diags) {
  std::string bytes, error;
  if (!readWholeFile(path, bytes, error)) {
    diags.error(path, 0, 0, "cannot read: " + error);
    return std::nullopt;
  }
  // Any other extension, or none, means the bytes are already a content file.
  if (std::filesystem::path(path).extension() != ".txt") return bytes;
  // The build reports into its own list, so that its errors can be copied to the caller and the
  // rest left behind.
  Diagnostics built;
  std::optional<std::string> content = buildContent(bytes, path, file, built);
  for (const Diagnostic& d : built.all()) {
    if (d.severity == Severity::error) diags.error(d.file, d.line, d.column, d.message);
  }
  return content;
}

}  // namespace

// Undoes the wrapping into rows of kSliceWidth characters: padding and other runs of blanks shrink
// to one, and blanks at both ends go. Positions are counted in bytes, one to a column, so this
// must run before the text becomes UTF-8.
std::string unwrapText(std::string_view text) {
  std::string out;
  bool blank = true;  // no blank at the start
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A word that fills its row to the last column touches the first word of the next row with no
    // blank between them; one is added here to keep them apart.
    bool rowEnd = i > 0 && i % kSliceWidth == 0 && text[i - 1] != ' ' && text[i] != ' ';
    if (rowEnd && !blank) out += ' ';
    if (text[i] == ' ') {
      if (!blank) out += ' ';
      blank = true;
    } else {
      out += text[i];
      blank = false;
    }
  }
  // Runs have already shrunk to one blank, so at most one can be left at the end.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Needs a question file, as file.group gives the number of questions. A file with too few fields
// yields an error and no questions at all; fields beyond the expected number are not looked at.
std::optional<std::vector<SheetQuestion>> sheetQuestions(std::string_view content,
                                                         const ContentFile& file,
                                                         const std::string& path,
                                                         Diagnostics& diags) {
  console::TextReader reader(std::make_unique<MemorySource>(content));
  std::vector<SheetQuestion> questions(static_cast<std::size_t>(file.group->count));
  std::size_t expected = questions.size() * kItems;
  for (std::size_t n = 0; n < expected; ++n) {
    std::string text;
    if (reader.atEnd() || reader.readField(text) != console::TextReader::Status::ok) {
      diags.error(path, 0, 0,
                  "the file ends after " + std::to_string(n) + " fields; " + file.describe() +
                      " has " + std::to_string(expected) + " (run 'drillkit check')");
      return std::nullopt;
    }
    // The fields run on without separators between questions: field n belongs to question n /
    // kItems and is its item n % kItems.
    SheetQuestion& q = questions[n / kItems];
    std::size_t item = n % kItems;
    if (item == 0) q.stem = utf8(unwrapText(text));
    if (item >= 1 && item <= 5) {
      // Items 1 to 5 are the choices A to E: item 2 gives 'A' + 1 = 'B' and goes to choices[1].
      char letter = static_cast<char>('A' + item - 1);
      q.choices[item - 1] = utf8(withoutLabel(unwrapText(text), letter));
    }
    // The hint and the explanations are read past, never kept.
  }
  return questions;
}

std::string sheetName(const ContentFile& file, SheetKind kind) {
  // The suffix differs by kind, so the two sheets of one file do not overwrite each other.
  return file.name() + (kind == SheetKind::choices ? ".choices.txt" : ".full.txt");
}

// Both kinds share the heading and the choices; the choices-only sheet leaves out the stems and
// says so at the top.
std::string sheetText(const ContentFile& file, const std::vector<SheetQuestion>& questions,
                      SheetKind kind) {
  bool choicesOnly = kind == SheetKind::choices;
  std::string out;
  out += "File:    " + file.name() + "\n";
  out += "Program: " + std::string(file.edition->program) + "\n";
  out += "Section: " +
         std::string(file.edition->sectionNames[static_cast<std::size_t>(file.section())]) + "\n";
  out += "Group:   " + file.label() + "\n";
  out += choicesOnly ? "Sheet:   CHOICES ONLY (the five choices of each question, no stem)\n"
                     : "Sheet:   FULL QUESTIONS (stem and choices)\n";
  for (std::size_t q = 0; q < questions.size(); ++q) {
    out += "\nQUESTION " + std::to_string(q + 1) + "\n";
    if (!choicesOnly) out += questions[q].stem + "\n";
    for (std::size_t c = 0; c < 5; ++c)
      out += std::string("(") + static_cast<char>('A' + c) + ") " + questions[q].choices[c] + "\n";
  }
  return out;
}

// Input errors do not stop the loops, so one run reports them for all the paths. Returns false on
// any error, and prints the closing summary only on success.
bool writeSheets(const std::vector<std::string>& paths, const std::string& outDir,
                 Diagnostics& diags, std::ostream& out) {
  namespace fs = std::filesystem;
  struct Sheets {
    ContentFile file;
    std::vector<SheetQuestion> questions;
  };
  std::vector<Sheets> read;
  std::map<std::string, std::string> given;  // content file name -> path
  int messageFiles = 0;
  // A folder stands for the question files in it, as `check` reads them.
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    // With the error_code form a path that cannot be examined does not throw; it goes on as a
    // plain file.
    if (!fs::is_directory(path, ec)) {
      files.push_back(path);
      continue;
    }
    std::size_t before = files.size();
    for (const drill::Edition* edition : allEditions()) {
      for (const ContentFile& file : filesOpenedBy(*edition)) {
        fs::path inside = fs::path(path) / file.name();
        // The folder is searched for known names rather than listed, so other files in it are
        // ignored. A folder with message files alone ends in the error below.
        if (file.kind == ContentFile::Kind::questions && fs::exists(inside, ec))
          files.push_back(inside.string());
      }
    }
    if (files.size() == before) diags.error(path, 0, 0, "no question file in this folder");
  }
  for (const std::string& path : files) {
    // The stem drops the extension, so a content file and its .txt source get the same name and
    // count as the same file below.
    std::string name = fs::path(path).stem().string();
    std::optional<ContentFile> file = identifyContentFile(name);
    if (!file) {
      diags.error(path, 0, 0, unknownNameMessage(name));
      continue;
    }
    if (file->kind != ContentFile::Kind::questions) {  // has no questions to answer
      ++messageFiles;
      continue;
    }
    // Two inputs of one name would write to the same sheets, so the first path is kept and the
    // second is an error.
    if (auto [at, fresh] = given.emplace(name, path); !fresh) {
      diags.error(path, 0, 0, "the sheets of " + name + " are already made from " + at->second);
      continue;
    }
    std::optional<std::string> content = contentOf(path, *file, diags);
    if (!content) continue;
    if (auto questions = sheetQuestions(*content, *file, path, diags))
      read.push_back({*file, std::move(*questions)});
  }
  // Counts everything in diags, including errors the caller recorded before this call.
  if (diags.errorCount() > 0) return false;
  std::error_code ec;
  fs::create_directories(outDir, ec);
  int written = 0;
  for (const Sheets& s : read) {
    for (SheetKind kind : {SheetKind::choices, SheetKind::full}) {
      std::string target = (fs::path(outDir) / sheetName(s.file, kind)).string(), error;
      // A failed write ends the run at once; the sheets written before it stay in place.
      if (!console::replaceFile(target, sheetText(s.file, s.questions, kind), error)) {
        diags.error(target, 0, 0, "cannot write: " + error);
        return false;
      }
      ++written;
    }
  }
  out << "drillkit: wrote " << written << " sheets (choices only and full) of " << read.size()
      << (read.size() == 1 ? " question file" : " question files") << " to " << outDir;
  if (messageFiles > 0)
    out << " (" << messageFiles << (messageFiles == 1 ? " message file" : " message files")
        << " skipped)";
  out << "\n";
  return true;
}

}  // namespace drillkit
