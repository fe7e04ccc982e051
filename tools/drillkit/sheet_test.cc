/*
 * Runs the sheet command through runDrillkit on sources written to a scratch folder, then compares
 * its exit status, its messages and the text of the sheets it leaves there. The sheets must show
 * the stems and choices but nothing that tells the answer, and must come out the same from a
 * source as from the content file built from it. Faulty input must leave no output folder behind.
 * One test calls unwrapText directly, with no files.
 */
#include "tools/drillkit/sheet.h"

#include <sstream>

#include "gtest/gtest.h"
#include "tools/drillkit/builder.h"
#include "tools/drillkit/cli.h"
#include "tools/drillkit/file_io.h"
#include "tools/drillkit/test_support.h"

namespace drillkit {
namespace {

using testing::group13;
using testing::questionSource;
using testing::replaceLine;
using testing::sourceLine;

// SK2B13 with texts a sheet must never show: each hint and explanation holds
// a word no stem or choice holds.
std::string secretSource() {
  std::string source = questionSource();
  // The item indexes follow the twelve fields: 6 is the hint and 7 + c the explanation of choice
  // c, so c = 4 gives 11, "why E". Each replacement here is one line for one line, which keeps the
  // numbers from sourceLine valid. The choice split over two lines must come last, as it moves the
  // lines below it down by one.
  for (int q = 1; q <= 5; ++q) {
    source =
        replaceLine(source, sourceLine(q, 6), "hint: HINTWORD of question " + std::to_string(q));
    for (int c = 0; c < 5; ++c) {
      source = replaceLine(
          source, sourceLine(q, 7 + c),
          "why " + std::string(1, static_cast<char>('A' + c)) + ": EXPLANATIONWORD, so it goes.");
    }
  }
  // A choice of two rows, written on two lines.
  return replaceLine(source, sourceLine(2, 1),
                     "A: a choice long enough to take two rows on the\n"
                     "  screen, written on two lines");
}

// A failed read marks the test as failed but does not stop it, so the caller still gets whatever
// `bytes` holds.
std::string read(const std::string& path) {
  std::string bytes, error;
  EXPECT_TRUE(readWholeFile(path, bytes, error)) << path << ": " << error;
  return bytes;
}

class Sheet : public testing::ScratchDir {};

TEST_F(Sheet, TwoSheetsWithoutKeyHintOrExplanation) {
  std::string source = write("SK2B13.txt", secretSource());
  std::ostringstream out, err;
  ASSERT_EQ(runDrillkit({"sheet", "-o", path("sheets"), source}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "drillkit: wrote 2 sheets (choices only and full) of 1 question file to " +
                           path("sheets") + "\n");
  EXPECT_EQ(err.str(), "");
  std::string choices = read(path("sheets/SK2B13.choices.txt"));
  std::string full = read(path("sheets/SK2B13.full.txt"));

  // The heading runs up to the first blank line, so this compares the whole of it and an added
  // line would fail.
  EXPECT_EQ(choices.substr(0, choices.find("\n\n")),
            "File:    SK2B13\n"
            "Program: DRILLB\n"
            "Section: Reading Comprehension\n"
            "Group:   Word from Context\n"
            "Sheet:   CHOICES ONLY (the five choices of each question, no stem)");
  // The parser joins the continuation line to its choice with one blank, and the padding between
  // rows must be gone too. Starting the match at the heading also shows that no stem stands
  // between it and (A).
  EXPECT_NE(
      choices.find("\n\nQUESTION 2\n"
                   "(A) a choice long enough to take two rows on the screen, written on two lines\n"
                   "(B) choice B of question 2\n"
                   "(C) choice C of question 2\n"
                   "(D) choice D of question 2\n"
                   "(E) choice E of question 2\n"),
      std::string::npos)
      << choices;
  EXPECT_NE(full.find("\n\nQUESTION 5\n"
                      "In question 5, the stem is long enough to wrap, so that it takes two "
                      "rows, maybe three.\n"
                      "(A) choice A of question 5\n"),
            std::string::npos)
      << full;
  EXPECT_TRUE(full.ends_with("(E) choice E of question 5\n"));

  // '*' is the source's mark for the correct choice. The search covers the whole sheet, heading
  // included, so no stem or choice of the test source may contain "key" or "correct", even inside
  // a longer word.
  for (const std::string* sheet : {&choices, &full}) {
    for (std::string_view secret : {"HINTWORD", "EXPLANATIONWORD", "*", "key", "correct"})
      EXPECT_EQ(sheet->find(secret), std::string::npos) << secret << " in\n" << *sheet;
  }
  // The heading itself says "no stem", so the search needs a longer piece of the stem's text.
  EXPECT_EQ(choices.find("stem is long"), std::string::npos);
  EXPECT_EQ(choices.find("In question"), std::string::npos);
}

TEST_F(Sheet, MessageFilesArePassedOver) {
  std::string questions = write("SK2B13.txt", questionSource());
  std::string message = write("MESS2B7.txt", "page\nDirections.\n");
  std::ostringstream out, err;
  // The message file comes first, so passing over it must not end the run before the question file
  // is reached.
  ASSERT_EQ(runDrillkit({"sheet", "-o", path("s"), message, questions}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "drillkit: wrote 2 sheets (choices only and full) of 1 question file to " +
                           path("s") + " (1 message file skipped)\n");
  EXPECT_FALSE(std::filesystem::exists(path("s/MESS2B7.choices.txt")));
}

TEST_F(Sheet, ABuiltContentFileGivesTheSheetsOfItsSource) {
  std::string source = write("src/SK2B13.txt", secretSource());
  Diagnostics diags;
  ASSERT_TRUE(buildFile(source, path("built"), diags));
  std::ostringstream out, err;
  ASSERT_EQ(runDrillkit({"sheet", "-o", path("a"), source}, out, err), 0) << err.str();
  ASSERT_EQ(runDrillkit({"sheet", "-o", path("b"), path("built/SK2B13")}, out, err), 0)
      << err.str();
  for (const char* name : {"/SK2B13.choices.txt", "/SK2B13.full.txt"})
    EXPECT_EQ(read(path("a") + name), read(path("b") + name)) << name;
  // A folder of content files stands for the question files in it.
  ASSERT_EQ(runDrillkit({"sheet", "-o", path("c"), path("built")}, out, err), 0) << err.str();
  EXPECT_EQ(read(path("a/SK2B13.full.txt")), read(path("c/SK2B13.full.txt")));
  std::filesystem::create_directories(path("empty"));
  // A fresh stream, because the message is compared in full and `err` has served the earlier runs.
  std::ostringstream none;
  EXPECT_EQ(runDrillkit({"sheet", "-o", path("d"), path("empty")}, out, none), 1);
  EXPECT_EQ(none.str(), path("empty") + ": error: no question file in this folder\n");
}

TEST_F(Sheet, AntonymHeading) {
  std::string source = write("VRB2A1.txt", questionSource(9, "BEABDAAAB"));
  std::ostringstream out, err;
  // Here the folder is joined to "-o" in one argument; the other tests pass it as a separate one.
  ASSERT_EQ(runDrillkit({"sheet", "-o" + path("s"), source}, out, err), 0) << err.str();
  std::string full = read(path("s/VRB2A1.full.txt"));
  EXPECT_TRUE(
      full.starts_with("File:    VRB2A1\nProgram: DRILLA\nSection: Vocabulary\n"
                       "Group:   Antonyms: Group A\nSheet:   FULL QUESTIONS"))
      << full;
  EXPECT_NE(full.find("\nQUESTION 9\n"), std::string::npos);
}

TEST(UnwrapText, SlicesBecomeOneLine) {
  // In the third case 16 characters and 24 blanks fill a 40-column row, and the padding shrinks to
  // one blank. In the fourth a word fills the row to column 40, leaving no blank in the text, so
  // one has to be added before "next".
  struct Case {
    std::string text, line;
  } cases[] = {
      {"", ""},
      {"(A) word", "(A) word"},
      {std::string("two rows of text") + std::string(24, ' ') + "here", "two rows of text here"},
      {std::string(40, 'x') + "next", std::string(40, 'x') + " next"},
      {"  inner   blanks  ", "inner blanks"},
  };
  for (const Case& c : cases) EXPECT_EQ(unwrapText(c.text), c.line) << c.text;
}

TEST_F(Sheet, FaultsWriteNoSheet) {
  std::string good = write("SK2B13.txt", questionSource());
  std::string broken = write("bad/SK2B10.txt", questionSource(5, "EDCCD"));  // wrong count
  std::string shortFile = write("SK2B12", "\"only one field\"\r\n");
  // Status 1 stands for a fault in the files given, 2 for a wrong command line. The sound file
  // comes before the broken one, so a sheet written before all files were checked would show up.
  // Giving the same file twice is an error because both would make sheets of the same name.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string diagnostic;
  } cases[] = {
      {{good, broken}, 1, "bad/SK2B10.txt:66:1: error: the source ends after 5 questions"},
      {{shortFile}, 1, "SK2B12: error: the file ends after 1 fields; DRILLB group 12"},
      {{path("SK2B8")}, 1, "SK2B8: error: 'SK2B8' is not the name of a content file"},
      {{good, good}, 1, "error: the sheets of SK2B13 are already made from"},
      {{}, 2, "drillkit: sheet needs at least one question file"},
      {{"--bogus", good}, 2, "unknown option '--bogus' for sheet"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sheet", "-o", path("none")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::ostringstream out, err;
    EXPECT_EQ(runDrillkit(args, out, err), c.status) << err.str();
    // Only part of the message is matched, since the paths in it begin with the scratch folder.
    EXPECT_NE(err.str().find(c.diagnostic), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(path("none"))) << c.diagnostic;
  }
}

}  // namespace
}  // namespace drillkit
