/*
 * Feeds the checker broken files and expects one diagnostic, with its place and wording, for a
 * given fault. The question-file cases start from the builder's own output or from a damaged copy
 * of it, so what is reported can be traced to the damage; the message files are put together from
 * empty quoted lines. Files are written to a scratch folder and read back through checkContentFile
 * or checkDirectory, so the reading is tested along with the judging. Further tests cover the
 * limit on diagnostics kept for a file, checks of a whole folder, and how control bytes are shown.
 */
#include "tools/drillkit/checker.h"

#include <filesystem>
#include <sstream>

#include "gtest/gtest.h"
#include "tools/drillkit/builder.h"
#include "tools/drillkit/test_support.h"

namespace drillkit {
namespace {

using testing::group13;
using testing::questionSource;

// SK2B13 as the builder writes it: the checker finds nothing in it.
std::string validFile() {
  // The result is dereferenced unasked, so questionSource() must stay a source that builds without
  // errors; `diags` is dropped here.
  Diagnostics diags;
  return *buildContent(questionSource(), "SK2B13.txt", group13(), diags);
}

// Changes the first match only, which is how one LF among CR LFs makes the "mixed line ends" case.
// A pattern that is not found fails the test, so a change in the builder's wording cannot quietly
// turn a fault into a valid file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty string is found at every position and the loop would
// not end.
std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// One broken file and the diagnostic it must give. `line` and `column` count from 1; a `column` of
// 0 means the column is not compared. `message` need only be a part of the text reported.
struct Fault {
  const char* what;
  std::string bytes;
  Severity severity;
  int line;
  int column;
  const char* message;
};

std::string printed(const Diagnostics& diags) {
  std::ostringstream out;
  diags.print(out);
  return out.str();
}

class CheckFile : public testing::ScratchDir {
 protected:
  // The size check is an ASSERT, which keeps all()[0] from being read when nothing was reported.
  // It leaves only this function, so the caller's loop still goes on to the remaining faults.
  void expectOnly(const Fault& f, const ContentFile& file) {
    Diagnostics diags;
    checkContentFile(write(file.name(), f.bytes), file, diags);
    ASSERT_EQ(diags.all().size(), 1u) << f.what << "\n" << printed(diags);
    const Diagnostic& d = diags.all()[0];
    EXPECT_EQ(d.severity, f.severity) << f.what;
    EXPECT_EQ(d.line, f.line) << f.what;
    if (f.column != 0) {
      EXPECT_EQ(d.column, f.column) << f.what;
    }
    EXPECT_NE(d.message.find(f.message), std::string::npos) << f.what << ": " << d.message;
  }
};

// The ground the fault cases stand on: if the unchanged file drew a diagnostic, the edited ones
// would report more than their own fault.
TEST_F(CheckFile, ABuiltFileIsClean) {
  Diagnostics diags;
  checkContentFile(write("SK2B13", validFile()), group13(), diags);
  EXPECT_TRUE(diags.all().empty()) << printed(diags);
}

TEST_F(CheckFile, FindsEachFaultOfAQuestionFile) {
  const std::string valid = validFile();
  const std::string lastQuestion = valid.substr(0, valid.rfind("\r\n\r\n") + 2);
  // Without padding, 'any' takes up characters 39 to 41 of the hint, so a first row of 40 ends
  // inside it. Column 42 is the opening quote, those 40 characters and then the 'y' that starts
  // row 2.
  const std::string unpadded = "This hint was written by hand without any padding at all.";
  const Fault faults[] = {
      {"too few fields", lastQuestion, Severity::error, 52, 1,
       "the file ends after 48 fields; DRILLB reads 60 and stops with an error"},
      {"fields beyond what is read", valid + "\"extra\"\r\n", Severity::warning, 65, 1,
       "fields after field 60 are not read"},
      {"LF-only line ends", replacedAll(valid, "\r\n", "\n"), Severity::warning, 1, 0,
       "lines end with LF only"},
      {"mixed line ends", replaced(valid, "\r\n", "\n"), Severity::warning, 1, 0,
       "mixed line ends"},
      {"UTF-8 bytes", replaced(valid, "choice A of question 1", "choice \xC3\xA9 of question 1"),
       Severity::warning, 2, 13, "bytes that look like UTF-8"},
      {"choice label missing", replaced(valid, "\"(B) choice B", "\"B) choice B"), Severity::error,
       3, 2, "choice B of question 1 does not begin with its label '(B)'"},
      {"choice that runs on",
       replaced(valid, "(C) choice C of question 1", "(C) choice C" + std::string(69, ' ')),
       Severity::error, 4, 2,
       "choice C of question 1 is 81 characters; beyond 80 it runs on into the rows of choice D"},
      {"stem that is cut",
       replaced(valid, "In question 1, the stem",
                std::string(200, ' ') + "In question 1, the stem"),
       Severity::error, 1, 2, "the stem of question 1 is"},
      {"word cut at a slice boundary",
       replaced(valid, "Read the stem again, word by word.", unpadded), Severity::warning, 7, 42,
       "the word 'any' is cut between rows 1 and 2"},
      {"unclosed quote", valid.substr(0, valid.size() - 3) + "\r\n", Severity::error, 64, 1,
       "quoted text has no closing quote"},
      {"text after the closing quote", replaced(valid, "word by word.\"", "word by word.\" junk"),
       Severity::warning, 7, 37, "text after the closing quote is dropped: ' junk'"},
      {"empty file", "", Severity::error, 1, 1,
       "the file is empty: DRILLB stops with an error ('the file ends before all its fields are "
       "read')"},
      // The drill's reader gives up on blanks after 1 MiB, and says so.
      {"only blanks, past what a field may hold", std::string(1100 * 1024, ' '), Severity::error, 1,
       1, "DRILLB stops with an error here: a field runs on for more than 1 MiB"},
      {"double quote in an unquoted field",
       replaced(valid, "\"(B) choice B of question 1\"", "(B) choice B of question 1\""),
       Severity::error, 3, 27, "a double quote inside a field that does not begin with one"},
      {"not text", replaced(valid, "choice C of question 2", std::string("choice\0C", 8)),
       Severity::error, 17, 12, "a NUL byte: this is not a text file; stopped checking it"},
      // Past the reader's first chunk of 64 KiB, and a CR LF split by its end.
      {"places far into the file",
       std::string(65535, ' ') + "\r\n" + replaced(valid, "\"(B) choice B", "\"B) choice B"),
       Severity::error, 4, 2, "choice B of question 1 does not begin with its label '(B)'"},
  };
  for (const Fault& f : faults) expectOnly(f, group13());
}

TEST_F(CheckFile, FindsEachFaultOfAMessageFile) {
  // Gives `n` empty quoted fields, one a line. A page takes 9 of them, so a file of 2 pages has 1
  // + 2 * 9 = 19 fields.
  auto lines = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\"\"\r\n";
    return text;
  };
  // Where a case is about the count or a long line, the number of lines fits it, so that a
  // shortage is not reported as well: 45 lines are 5 full pages, and 1 page has the long line and
  // 8 more.
  const Fault faults[] = {
      {"page count above 5", "7\r\n" + lines(45), Severity::error, 1, 1,
       "the page count 7 is above 5"},
      {"page count not whole", "2.5\r\n" + lines(18), Severity::error, 1, 1,
       "the page count '2.5' is not a whole number from 0 to 5"},
      {"too few lines", "2\r\n" + lines(10), Severity::error, 12, 1,
       "the file ends after 11 fields; DRILLB reads 19"},
      {"page count past any whole number", "100000000000000000000\r\n", Severity::error, 1, 1,
       "the page count 100000000000000000000 is above 5"},
      {"line over 80",
       "1\r\n\"" + std::string(39, 'x') + std::string(42, ' ') + "\"\r\n" + lines(8),
       Severity::error, 2, 2, "line 1 of page 1 is 81 characters; only the first 80 are shown"},
      {"empty file", "", Severity::error, 1, 1,
       "the file is empty: DRILLB reads a page count and stops with an error"},
      {"only blanks, past what a field may hold", std::string(1100 * 1024, ' '), Severity::error, 1,
       1, "DRILLB stops with an error here: a field runs on for more than 1 MiB"},
  };
  for (const Fault& f : faults) expectOnly(f, *identifyContentFile("MESS2B7"));
}

TEST_F(CheckFile, KeepsTheFirstFiftyDiagnosticsOfAFileAndCountsTheRest) {
  // 60 fields, each on a line of its own with bytes that look like UTF-8.
  std::string file;
  for (int f = 0; f < 60; ++f) file += "\"(A) caf\xC3\xA9\"\r\n";
  Diagnostics diags;
  checkContentFile(write("SK2B13", file), group13(), diags);
  EXPECT_EQ(diags.warningCount(), 60);
  EXPECT_EQ(diags.errorCount(), 20);  // choices B to E, labelled (A)
  // 80 diagnostics were counted, but 50 are printed and one note follows, hence 51 lines. The note
  // puts all 20 errors among the 30 left out, so the fifty kept are warnings.
  std::string out = printed(diags);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 51);
  EXPECT_NE(out.find(path("SK2B13") + ": note: 30 more not shown (20 errors, 10 warnings)\n"),
            std::string::npos)
      << out;
}

// The steps share one folder and add to it, so their order matters: the exact comparison for the
// misnamed file has to come before the looping links are made.
TEST_F(CheckFile, ReportsEveryFileAProgramOpensThatIsMissing) {
  write("SK2B13", validFile());
  Diagnostics diags;
  checkDirectory(dir_.string(), {&drill::drillbEdition(), false}, diags);
  EXPECT_EQ(diags.errorCount(), 14);  // 13 groups and 2 messages, less SK2B13
  EXPECT_EQ(formatDiagnostic(diags.all()[0]),
            path("SK2B1") + ": error: missing: DRILLB opens it for group 1 (Function)");

  // With `partial` set and no program named, the absent files of both programs go unmentioned.
  Diagnostics partial;
  checkDirectory(dir_.string(), {nullptr, true}, partial);
  EXPECT_TRUE(partial.all().empty()) << printed(partial);

  // A file named almost as one a program opens, and a folder that is not there.
  write("SK2B13x", validFile());
  // A name that resembles no content file is passed over; the exact comparison below would show a
  // second warning.
  write("notes.txt", "");
  Diagnostics misnamed;
  checkDirectory(dir_.string(), {nullptr, true}, misnamed);
  EXPECT_EQ(printed(misnamed), path("SK2B13x") +
                                   ": warning: 'SK2B13x' is not the name of a content file either "
                                   "program opens; did you mean 'SK2B13'?\n");
  // A file there but out of reach is not called missing.
  std::filesystem::create_symlink("SK2B12", path("SK2B11"));
  // The links point at each other, so opening either fails for a reason other than absence, and
  // `partial` must not hide it. Their relative targets are resolved in the scratch folder.
  std::filesystem::create_symlink("SK2B11", path("SK2B12"));
  Diagnostics looped;
  checkDirectory(dir_.string(), {nullptr, true}, looped);
  // A search, not an exact comparison, because SK2B13x is still in the folder and draws its
  // warning too.
  EXPECT_NE(printed(looped).find(path("SK2B11") +
                                 ": error: cannot open: Too many levels of symbolic links\n"),
            std::string::npos)
      << printed(looped);
  // A folder that does not exist gives one error instead of one for every file in it, even though
  // `partial` is off.
  Diagnostics none;
  checkDirectory(path("nowhere"), {nullptr, false}, none);
  EXPECT_EQ(printed(none), path("nowhere") + ": error: no such folder\n");
}

// Diagnostics quote sources and file names; none of their bytes may reach
// the author's terminal as a control.
TEST(Diagnostics, ShowControlsAndStrayBytesAsCodes) {
  // Decoded controls are shown as <U+XXXX>, bytes that form no valid UTF-8 as <0xXX> one by one.
  // The NUL case passes its length, since the text would otherwise end at the NUL. The "2J"
  // literal stands apart because a hex escape takes in every hex digit after it, and the 2 would
  // join \x9b.
  const std::pair<std::string, std::string> cases[] = {
      {"plain 'word', caf\xc3\xa9", "plain 'word', caf\xc3\xa9"},
      {"\x1b[31mred\x07", "<U+001B>[31mred<U+0007>"},
      {std::string("nul\0end", 7), "nul<U+0000>end"},
      {"del\x7f", "del<U+007F>"},
      {"csi \xc2\x9b", "csi <U+009B>"},  // C1 control, as UTF-8
      {"csi \x9b"
       "2J",
       "csi <0x9B>2J"},  // a byte of no UTF-8 text
      {"cut \xe2\x82", "cut <0xE2><0x82>"},
      {"nbsp\xc2\xa0, \xc2\xa3", "nbsp\xc2\xa0, \xc2\xa3"},  // past the C1 controls
      {"overlong \xc0\xaf", "overlong <0xC0><0xAF>"},
      {"two leads \xc3\xc3", "two leads <0xC3><0xC3>"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(printable(text), shown) << shown;
  // The path is made printable as well as the message, as a file name can hold control bytes too.
  EXPECT_EQ(formatDiagnostic({"bad\x1b.txt", 2, 3, Severity::error, "a \x07 b"}),
            "bad<U+001B>.txt:2:3: error: a <U+0007> b");
}

}  // namespace
}  // namespace drillkit
