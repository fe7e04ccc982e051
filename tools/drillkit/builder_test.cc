/*
 * Checks the builder from single rows of text up to whole runs of the command line. The wrapping
 * tests call wrapText, wrapToFit and joinRows directly. The refusal tables give buildContent
 * faulty sources in memory and look for the error and its line. The RoundTrip tests work on real
 * files, and read what was built back through console::TextReader or the checker. The usual
 * question source is the valid one from questionSource, with a line replaced where a test needs
 * it, so the expected line numbers depend on its layout.
 */
#include "tools/drillkit/builder.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "console/posix_file.h"
#include "console/text_reader.h"
#include "gtest/gtest.h"
#include "tools/drillkit/checker.h"
#include "tools/drillkit/cli.h"
#include "tools/drillkit/test_support.h"
#include "tools/drillkit/wrap.h"

namespace drillkit {
namespace {

using testing::group13;
using testing::questionSource;
using testing::replaceLine;
using testing::sourceLine;

// Exactly one full row, which joinRows must leave without padding.
const std::string k40(40, 'x');

struct WrapCase {
  const char* what;
  std::string text;
  std::vector<std::string> rows;
  bool cutWord = false;
};

// 36 letters and " bcd" make 40 characters: that fits as the last row, but with "efg" still to
// come it would be an inner row, so "bcd" moves down. A word longer than a row is the exception:
// 45 letters are cut into 40 and 5, and the inner row is full.
TEST(WrapText, BreaksAtBlanksAndKeepsTheLastColumnOfInnerRowsFree) {
  const WrapCase cases[] = {
      {"empty", "", {}},
      {"blanks only", "   ", {}},
      {"one short row", "a short text", {"a short text"}},
      {"breaks between words, dropping the blank",
       "The quick brown fox jumps over the lazy dog and runs",
       {"The quick brown fox jumps over the lazy", "dog and runs"}},
      {"an inner row never fills column 40",
       std::string(36, 'a') + " bcd efg",
       {std::string(36, 'a'), "bcd efg"}},
      {"the last row may fill column 40",
       std::string(36, 'a') + " bcd",
       {std::string(36, 'a') + " bcd"}},
      {"blanks inside a row are kept", "one  two", {"one  two"}},
      {"indentation of the first row is kept", "   - item", {"   - item"}},
      {"indentation that would cut a first word of a whole row goes",
       "  " + std::string(40, 'w'),
       {std::string(40, 'w')}},
      {"a word longer than a row is cut",
       "ab " + std::string(45, 'w'),
       {"ab", std::string(40, 'w'), "wwwww"},
       true},
  };
  for (const WrapCase& c : cases) {
    Wrapped w = wrapText(c.text, false);
    EXPECT_EQ(w.rows, c.rows) << c.what;
    EXPECT_EQ(w.cutWord, c.cutWord) << c.what;
  }
}

TEST(WrapText, FillsColumn40OnlyWhenThatIsWhatMakesItFit) {
  // With column 40 kept free the rows are the a's, "bcd", and the e's with "fgh": three, so a
  // limit of 3 needs no filling. A limit of 2 can be met only by filling the first row to 40
  // characters.
  std::string text = std::string(36, 'a') + " bcd " + std::string(36, 'e') + " fgh";
  EXPECT_EQ(wrapToFit(text, 3).rows.size(), 3u);
  EXPECT_EQ(wrapToFit(text, 2).rows, (std::vector<std::string>{std::string(36, 'a') + " bcd",
                                                               std::string(36, 'e') + " fgh"}));
}

TEST(WrapText, FillsColumn40InAsFewInnerRowsAsFit) {
  // Filling every row would fill two inner rows; one is enough for three rows.
  std::string text = std::string(36, 'a') + " bcd " + std::string(36, 'e') + " bcd xx";
  // Without filling, this takes four rows: the a's, "bcd", the e's, "bcd xx". Filling one inner
  // row, for instance with the a's and "bcd", brings it down to three.
  Wrapped w = wrapToFit(text, 3);
  ASSERT_EQ(w.rows.size(), 3u);
  // Each comparison adds 0 or 1. The last row is left out, since it may fill column 40 anyway.
  int fullInnerRows = (w.rows[0].size() == kSliceWidth) + (w.rows[1].size() == kSliceWidth);
  EXPECT_EQ(fullInnerRows, 1);
  EXPECT_EQ(w.rows[0] + " " + w.rows[1] + " " + w.rows[2], text) << "every word still shown";
}

TEST(JoinRows, PadsEveryRowButTheLastToASliceBoundary) {
  // Two letters and 38 blanks put "cd" at the start of the second 40-character slice.
  EXPECT_EQ(joinRows({"ab", "cd"}), "ab" + std::string(38, ' ') + "cd");
  EXPECT_EQ(joinRows({k40, "cd"}), k40 + "cd");
  EXPECT_EQ(joinRows({}), "");
}

// One fault in an otherwise valid source of SK2B13, and the error it gives.
struct Refusal {
  const char* what;
  std::string source;
  // Counted from 1. A fault that shows only at the end of a source, such as too few questions, is
  // expected on the line after its last.
  int line;
  const char* message;
};

// The other lines keep their numbers as long as the replacement has no line break in it.
std::string with(int line, const std::string& replacement) {
  return replaceLine(questionSource(), line, replacement);
}

TEST(BuildQuestions, RefusesWhatTheProgramsCannotShowOrDisagreesWithTheirTables) {
  const std::string words(60, 'w');
  std::string longText;
  // A row takes 8 of these words, 39 characters. So 210 characters are 42 words and need 6 rows,
  // and 245 are 49 words and need 7. In a choice the label "(B) " leaves room for 7 words in the
  // first row, so 16 words need 3 rows.
  for (int i = 0; i < 50; ++i) longText += "word ";
  const Refusal cases[] = {
      {"stem over 5 rows", with(sourceLine(1, 0), "stem: " + longText.substr(0, 210)), 2,
       "stem of question 1 takes 6 rows of 40 characters; at most 5 rows are shown"},
      {"choice over 2 rows", with(sourceLine(2, 2), "B: " + longText.substr(0, 80)), 17,
       "choice B of question 2 takes 3 rows"},
      {"hint over 6 rows", with(sourceLine(1, 6), "hint: " + longText.substr(0, 245)), 8,
       "hint of question 1 takes 7 rows"},
      {"explanation over 6 rows", with(sourceLine(1, 9), "why C: " + longText), 11,
       "why C of question 1 takes 7 rows"},
      {"double quote", with(sourceLine(1, 6), "hint: say \"no\""), 8,
       "cannot contain a double quote"},
      {"character outside code page 437", with(sourceLine(1, 6), "hint: costs 5 \u20ac"), 8,
       "(U+20AC) is not in the PC character set"},
      {"typographic quote", with(sourceLine(1, 6), "hint: it\u2019s"), 8,
       "use a straight single quote"},
      {"control character", with(sourceLine(1, 6), "hint: a \x1b[31m red"), 8,
       "the control character U+001B is not in the PC character set"},
      {"delete character", with(sourceLine(1, 6), "hint: a \x7f b"), 8,
       "the control character U+007F is not in the PC character set"},
      {"C1 control character", with(sourceLine(1, 6), "hint: a \u0085 b"), 8,
       "the control character U+0085 is not in the PC character set"},
      {"marked choice not the key's", with(sourceLine(1, 1), "A*: choice A"), 3,
       "question 1 marks A as correct, but the answer key of DRILLB group 13 (Word from "
       "Context) gives E"},
      {"no choice marked", with(sourceLine(1, 5), "E: choice E"), 1,
       "question 1 marks no correct choice"},
      {"two choices marked", with(sourceLine(1, 4), "D*: choice D"), 7,
       "question 1 marks a second correct choice (D is marked on line 6)"},
      {"missing item", with(sourceLine(3, 9), ""), 27, "question 3 has no 'why C:' item"},
      {"repeated item", with(sourceLine(3, 9), "why B: again"), 37,
       "question 3 has a second 'why B:' item (the first is on line 36)"},
      {"question out of order", with(sourceLine(2, 0) - 1, "question 3"), 14,
       "expected 'question 2'"},
      {"lines ending in CR alone",
       [] {
         std::string crOnly = questionSource();
         for (char& c : crOnly)
           if (c == '\n') c = '\r';
         return crOnly;
       }(),
       1, "its lines end in CR alone (as old Mac text files do)"},
      {"too few questions", questionSource(4, "EDCC"), 53,
       "the source ends after 4 questions; DRILLB group 13 (Word from Context) has 5"},
      {"too many questions", questionSource(6, "EDCCDA"), 66,
       "question 6 is one too many: DRILLB group 13 (Word from Context) has 5"},
      {"unknown line", with(sourceLine(1, 6), "hints: more"), 8, "expected 'question N', an item"},
      {"item before the first question", "stem: x\n" + questionSource(), 1,
       "item before the first 'question 1' line"},
  };
  for (const Refusal& c : cases) {
    Diagnostics diags;
    EXPECT_FALSE(buildContent(c.source, "SK2B13.txt", group13(), diags)) << c.what;
    bool found = false;
    // Further errors may come with the expected one; each error that has the text must stand on
    // the expected line.
    for (const Diagnostic& d : diags.all()) {
      if (d.severity == Severity::error && d.message.find(c.message) != std::string::npos) {
        found = true;
        EXPECT_EQ(d.line, c.line) << c.what;
      }
    }
    // The lambda runs only when the expectation fails, since the macro evaluates what is streamed
    // to it only then. It lists the diagnostics that did come.
    EXPECT_TRUE(found) << c.what << ": no error containing \"" << c.message << "\"\n"
                       << [&] {
                            std::ostringstream out;
                            diags.print(out);
                            return out.str();
                          }();
  }
}

TEST(BuildQuestions, ContinuationLinesJoinWithOneBlank) {
  // The replacement has a line break in it, so the hint takes two source lines; the indentation of
  // the second must not show in the field.
  std::string source =
      replaceLine(questionSource(), sourceLine(1, 6), "hint: first part\n  second part");
  Diagnostics diags;
  std::optional<std::string> out = buildContent(source, "SK2B13.txt", group13(), diags);
  ASSERT_TRUE(out);
  EXPECT_NE(out->find("\"first part second part\"\r\n"), std::string::npos);
}

TEST(BuildSources, OnlyLinesEndingInCrAloneAreOldMacText) {
  Diagnostics crOnly;
  // There is no LF, and text follows the first CR. Column 5 is that CR, right after the four
  // letters of "page".
  EXPECT_FALSE(
      buildContent("page\rhello\r", "MESS2B7.txt", *identifyContentFile("MESS2B7"), crOnly));
  ASSERT_EQ(crOnly.errorCount(), 1);
  EXPECT_EQ(crOnly.all()[0].line, 1);
  EXPECT_EQ(crOnly.all()[0].column, 5);  // the first CR, where an editor should look

  // A stray CR in a file of LF lines, or one CR ending a one-line file, is
  // no sign of CR-only line ends: the file is read by its LFs as usual.
  Diagnostics diags;
  EXPECT_TRUE(buildContent("# a stray\r CR\n" + questionSource(), "SK2B13.txt", group13(), diags));
  EXPECT_TRUE(buildContent("page\r", "MESS2B7.txt", *identifyContentFile("MESS2B7"), diags));
  std::ostringstream shown;
  diags.print(shown);
  EXPECT_EQ(diags.errorCount(), 0) << shown.str();
}

TEST(BuildQuestions, WarnsWhenTheStatusLineWouldCoverTheHintsLastRow) {
  std::string hint = "hint:";
  // 44 words at 8 to a row fill five rows and leave four words: exactly the 6 rows a hint may
  // have. The build therefore succeeds, with a warning about the sixth row.
  for (int i = 0; i < 44; ++i) hint += " word";
  Diagnostics diags;
  EXPECT_TRUE(buildContent(with(sourceLine(1, 6), hint), "SK2B13.txt", group13(), diags));
  ASSERT_EQ(diags.all().size(), 1u);
  EXPECT_NE(diags.all()[0].message.find("covered by the status line"), std::string::npos);
}

TEST(BuildMessages, RefusesPagesAndLinesThatDoNotFit) {
  // The 45 letters are cut into 40 and 5. The b's do not fit behind those 5, since 5 + 1 + 39 is
  // 45, so a third row is needed.
  std::string tooLong = std::string(45, 'a') + " " + std::string(39, 'b');
  const Refusal cases[] = {
      {"six pages", "page\na\npage\nb\npage\nc\npage\nd\npage\ne\npage\nf\n", 11,
       "a message has at most 5 pages"},
      {"ten lines", "page\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", 11, "page 1 has 10 lines"},
      {"line over 2 rows", "page\n" + tooLong + "\n", 2, "line 1 of page 1 takes 3 rows"},
      {"no page", "# nothing yet\n", 2, "the message has no page"},
      {"text before the first page", "hello\npage\n", 1, "text before the first 'page' line"},
  };
  ContentFile message = *identifyContentFile("MESS2B7");
  for (const Refusal& c : cases) {
    Diagnostics diags;
    EXPECT_FALSE(buildContent(c.source, "MESS2B7.txt", message, diags)) << c.what;
    // A cut word is only a warning and is not counted here. buildMessages reports the excess rows
    // before the cut word, so entry 0 is the error in that case too.
    ASSERT_EQ(diags.errorCount(), 1) << c.what;
    EXPECT_EQ(diags.all()[0].line, c.line) << c.what;
    EXPECT_NE(diags.all()[0].message.find(c.message), std::string::npos)
        << c.what << ": " << diags.all()[0].message;
  }
}

// Reads every field of `path` with the programs' own reader.
std::vector<std::string> readFields(const std::string& path) {
  std::string error;
  std::unique_ptr<console::ByteSource> source = console::openPosixFile(path, error);
  // A file that cannot be opened gives the reason as its only field, so that a failing comparison
  // shows it.
  if (!source) return {"cannot open: " + error};
  // The reader takes over the source. Fields are collected up to the first status other than ok,
  // be it the end or a fault.
  console::TextReader reader(std::move(source));
  std::vector<std::string> fields;
  std::string text;
  while (reader.readField(text) == console::TextReader::Status::ok) fields.push_back(text);
  return fields;
}

// The rows a field shows, blanks at their ends dropped.
std::vector<std::string> shownRows(const std::string& field) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < field.size(); at += kSliceWidth) {
    std::string row = field.substr(at, kSliceWidth);
    // For a row of blanks find_last_not_of gives npos; adding 1 wraps it to 0, so the whole row is
    // erased.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

class RoundTrip : public testing::ScratchDir {};

TEST_F(RoundTrip, TheProgramsReaderGetsExactlyTheIntendedFields) {
  std::string stem =
      "stem: 'Maps, charts and tables' are, in the end, ways of telling a story about a place; "
      "\u00e9tude of the land.";
  std::string source = replaceLine(questionSource(), sourceLine(1, 0), stem);
  std::string sourcePath = write("SK2B13.txt", source);
  Diagnostics diags;
  ASSERT_TRUE(buildFile(sourcePath, path("out"), diags));
  EXPECT_TRUE(diags.all().empty());

  std::vector<std::string> fields = readFields(path("out/SK2B13"));
  // 12 fields for each of 5 questions: stem, five choices, hint, five explanations. Question 1 has
  // fields 0 to 11, so field 12 is the stem of question 2.
  ASSERT_EQ(fields.size(), 60u);
  // Row by row, the stem shows its words at word breaks, the comma kept and
  // the accented letter in code page 437 (130).
  EXPECT_EQ(shownRows(fields[0]), (std::vector<std::string>{"'Maps, charts and tables' are, in the",
                                                            "end, ways of telling a story about a",
                                                            "place; \x82tude of the land."}));
  EXPECT_EQ(fields[1], "(A) choice A of question 1");
  EXPECT_EQ(fields[5], "(E) choice E of question 1");
  EXPECT_EQ(fields[6], "Read the stem again, word by word.");
  EXPECT_EQ(fields[11], "Because E is what it is.");
  // The first row has 38 characters, so two blanks pad it to the slice boundary.
  EXPECT_EQ(fields[12].substr(0, 40), "In question 2, the stem is long enough  ");

  // The fields tell nothing about line ends, so the raw bytes are read too, in binary mode to keep
  // each CR.
  std::ifstream in(path("out/SK2B13"), std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\n') {
      ASSERT_TRUE(i > 0 && all[i - 1] == '\r') << "LF without CR at " << i;
    }
  }

  // And the checker, reading it the same way, has nothing to say.
  checkContentFile(path("out/SK2B13"), group13(), diags);
  // `diags` was empty before the check, so anything in it now would come from the checker.
  EXPECT_TRUE(diags.all().empty());
}

TEST_F(RoundTrip, AMessageIsItsPageCountAndNineLinesAPage) {
  std::string sourcePath =
      write("MESS2B7.txt", "# directions\npage\nTITLE\n\nText, with a comma.\n\n\npage\nSecond\n");
  Diagnostics diags;
  ASSERT_TRUE(buildFile(sourcePath, path("out"), diags));
  std::vector<std::string> fields = readFields(path("out/MESS2B7"));
  // The page count and nine lines for each of two pages: 1 + 2 x 9. Page 1 has fields 1 to 9, its
  // inner blank line kept as an empty one, so field 10 is the first line of page 2. The line
  // starting with # brings no field.
  ASSERT_EQ(fields.size(), 19u);
  EXPECT_EQ(fields[0], "2");
  EXPECT_EQ(fields[1], "TITLE");
  EXPECT_EQ(fields[2], "");
  EXPECT_EQ(fields[3], "Text, with a comma.");
  EXPECT_EQ(fields[4], "");
  EXPECT_EQ(fields[10], "Second");
  EXPECT_EQ(fields[18], "");
}

TEST_F(RoundTrip, ASourceWithErrorsLeavesTheOldFileInPlace) {
  // The old file must exist before the build, to show that an error stops the build ahead of the
  // write.
  write("out/SK2B13", "old");
  std::string sourcePath = write("SK2B13.txt", with(sourceLine(1, 6), "hint: \"quoted\""));
  Diagnostics diags;
  EXPECT_FALSE(buildFile(sourcePath, path("out"), diags));
  EXPECT_EQ(readFields(path("out/SK2B13")), std::vector<std::string>{"old"});
}

TEST_F(RoundTrip, ANameNoProgramOpensIsRefused) {
  Diagnostics diags;
  // The source text is valid, so the name alone causes the refusal.
  EXPECT_FALSE(buildFile(write("SK2B8.txt", questionSource()), path("out"), diags));
  ASSERT_EQ(diags.errorCount(), 1);
  EXPECT_EQ(diags.all()[0].message.substr(0, 62),
            "'SK2B8' is not the name of a content file either program opens");
}

TEST_F(RoundTrip, RefusesSourcesThatAreNotRegularFilesOrNotText) {
  std::filesystem::create_directories(path("SK2B13.txt"));
  ASSERT_EQ(::mkfifo(path("SK2B12.txt").c_str(), 0600), 0);  // no writer: must not block
  // A link to a device that never ends: reading it to the end would not return.
  std::filesystem::create_symlink("/dev/zero", path("SK2B11.txt"));
  struct Case {
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      {path("SK2B13.txt"), ": error: cannot read the source: is a directory"},
      {path("SK2B12.txt"), ": error: cannot read the source: not a regular file"},
      {path("SK2B11.txt"), ": error: cannot read the source: not a regular file"},
      {write("SK2B10.txt", std::string("question 1\nstem: a\0b\n", 21)),
       ":2:8: error: a NUL byte: this is not a text file; sources are UTF-8 text; stopped"},
  };
  for (const Case& c : cases) {
    Diagnostics diags;
    EXPECT_FALSE(buildFile(c.source, path("out"), diags)) << c.source;
    std::ostringstream out;
    diags.print(out);
    EXPECT_EQ(out.str().substr(0, c.source.size() + std::strlen(c.message)), c.source + c.message);
  }
  // Megabytes of bytes that are not UTF-8: a few reported, then reading stops.
  Diagnostics diags;
  EXPECT_FALSE(buildFile(write("SK2B14.txt", std::string(4 << 20, '\xFF')), path("out"), diags));
  // 20 errors for single bytes and one saying that reading stopped, out of 4,194,304 bad bytes.
  EXPECT_EQ(diags.errorCount(), 21);
  EXPECT_NE(diags.all().back().message.find("more than 20 bytes that are not UTF-8"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path("out/SK2B14")));
}

TEST(UnknownName, SuggestsTheNearestNameOrListsThemAll) {
  const std::string kNot = " is not the name of a content file either program opens";
  // Here one character is missing, and the next name differs only in case. MESS2A7 is one
  // character away from three names, so all three are offered.
  EXPECT_EQ(unknownNameMessage("VRBA7"), "'VRBA7'" + kNot + "; did you mean 'VRB2A7'?");
  EXPECT_EQ(unknownNameMessage("mess2b7"), "'mess2b7'" + kNot + "; did you mean 'MESS2B7'?");
  EXPECT_EQ(unknownNameMessage("MESS2A7"),
            "'MESS2A7'" + kNot + "; did you mean 'MESS2A5', 'MESS2A6' or 'MESS2B7'?");
  // Too many as near (SK2B1 to SK2B7), or none near: every name, program by
  // program.
  const std::string kAll =
      " (DRILLA: VRB2A1 to VRB2A18, MESS2A5, MESS2A6; DRILLB: SK2B1 to SK2B7, SK2B10 to SK2B15, "
      "MESS2B7, MESS2B10";
  // Only the beginning is compared, up to MESS2B10. The 7 is the length of the name with its
  // quotes, for 'SK2B8' as for 'notes'.
  EXPECT_EQ(unknownNameMessage("SK2B8").substr(0, 7 + kNot.size() + kAll.size()),
            "'SK2B8'" + kNot + kAll);
  EXPECT_EQ(unknownNameMessage("notes").substr(7, kNot.size() + kAll.size()), kNot + kAll);
  EXPECT_EQ(unknownNameMessage("notes").back(), ')');
}

TEST_F(RoundTrip, TheCommandLineReportsLikeACompiler) {
  std::string good = write("src/SK2B13.txt", questionSource());
  std::string bad = write("src/SK2B12.txt", "question 1\nstem \n");
  std::ostringstream out, err;
  // One faulty source makes the run return 1, yet the file of the other is written.
  EXPECT_EQ(runDrillkit({"build", "-o", path("out"), good, bad}, out, err), 1);
  EXPECT_EQ(err.str().substr(0, bad.size() + 9), bad + ":1:1: err");  // sorted by line
  EXPECT_TRUE(std::filesystem::exists(path("out/SK2B13")));

  std::ostringstream quiet;
  // The folder holds SK2B13 alone: with --partial that passes, without it the same folder gives 1.
  // An unknown program or a build without sources gives 2.
  EXPECT_EQ(runDrillkit({"check", "--partial", path("out")}, out, quiet), 0);
  EXPECT_EQ(quiet.str(), "");  // a clean check says so on standard output only
  EXPECT_EQ(runDrillkit({"check", path("out")}, out, err), 1);
  EXPECT_EQ(runDrillkit({"check", "--program", "NOPE"}, out, err), 2);
  EXPECT_EQ(runDrillkit({"build"}, out, err), 2);
  EXPECT_EQ(runDrillkit({"--help"}, out, err), 0);
  // `out` has gathered the output of the earlier runs as well, so the usage text is searched for,
  // not compared.
  EXPECT_NE(out.str().find("usage: drillkit build"), std::string::npos);
}

TEST_F(RoundTrip, SaysWhatItBuiltAndCheckedInOneLine) {
  std::string one = write("src/SK2B13.txt", questionSource());
  std::ostringstream out, err;
  EXPECT_EQ(runDrillkit({"build", "-o", path("out"), one}, out, err), 0);
  EXPECT_EQ(out.str(),
            "drillkit: built 1 content file (5 questions) into " + path("out") + ", 0 warnings\n");
  // Emptied so that the next comparison sees one run only. `err` is not emptied, so each check of
  // it covers all runs up to there.
  out.str("");
  EXPECT_EQ(runDrillkit({"check", "--partial", path("out")}, out, err), 0);
  EXPECT_EQ(out.str(),
            "drillkit: checked 1 content file (5 questions) in " + path("out") + ", 0 warnings\n");
  EXPECT_EQ(err.str(), "");

  // A message file counts as a file and brings no questions.
  std::string message = write("src/MESS2B7.txt", "page\nA page of one line.\n");
  out.str("");
  EXPECT_EQ(runDrillkit({"build", "-o", path("out"), message}, out, err), 0);
  EXPECT_EQ(out.str(),
            "drillkit: built 1 content file (0 questions) into " + path("out") + ", 0 warnings\n");
  out.str("");
  EXPECT_EQ(runDrillkit({"check", "--partial", path("out")}, out, err), 0);
  // The folder still holds SK2B13 from the first build, so the check finds two files, and the five
  // questions are that file's.
  EXPECT_EQ(out.str(),
            "drillkit: checked 2 content files (5 questions) in " + path("out") + ", 0 warnings\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(RoundTrip, TwoSourcesForOneContentFileAreAnErrorNamingBoth) {
  std::string first = write("a/SK2B13.txt", questionSource());
  // Both sources have the same text; sharing a base name is what makes them an error.
  std::string second = write("b/SK2B13.txt", questionSource());
  std::ostringstream out, err;
  EXPECT_EQ(runDrillkit({"build", "-o", path("out"), second, first}, out, err), 1);
  // b/ is given first, so a/ is the second source; both are named, at each.
  EXPECT_EQ(err.str(), first + ": error: a second source for SK2B13: " + second +
                           " is one already; build one of them\n" + second +
                           ": error: a second source for SK2B13 is " + first +
                           "; build one of them\n");
  // Not even the source given first is written, and the failed run prints no summary line.
  EXPECT_FALSE(std::filesystem::exists(path("out/SK2B13")));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace drillkit
