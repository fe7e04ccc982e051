/*
 * Checks the preview at two levels. The first tests compile a generated source in memory, hand the
 * bytes to the preview functions and compare the returned screens with literal rows, so a change
 * in the builder or in the engine's layout can fail them as well as one in the preview. The last
 * test goes through runDrillkit with files in a scratch folder and checks exit status, output and
 * error text.
 */
#include "tools/drillkit/preview.h"

#include <sstream>

#include "gtest/gtest.h"
#include "tools/drillkit/builder.h"
#include "tools/drillkit/cli.h"
#include "tools/drillkit/test_support.h"

namespace drillkit {
namespace {

using testing::group13;
using testing::questionSource;

// EXPECT rather than ASSERT, since a fatal assertion needs a function returning void; after a
// failed build the caller goes on with empty content.
std::string built(const std::string& source, const ContentFile& file) {
  Diagnostics diags;
  std::optional<std::string> content = buildContent(source, file.name() + ".txt", file, diags);
  EXPECT_TRUE(content.has_value());
  return content.value_or("");
}

// Row `r` (from 1) of `screen`, trailing blanks dropped.
std::string row(const PreviewScreen& screen, int r) {
  std::string text = screen.screen.rowText(r);
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

// All rows joined by line ends, which lets a search string span a heading and the row below it.
std::string rows(const PreviewScreen& screen) {
  return screenText(screen.screen);
}

TEST(Preview, AQuestionAndTheFeedbackOnAWrongAnswer) {
  // Question 2 of SK2B13 (key D): reached past question 1 as a user would.
  Preview shown = previewQuestion(group13(), built(questionSource(), group13()), 2, 'A');
  EXPECT_EQ(shown.failure, "");
  ASSERT_EQ(shown.screens.size(), 3u);
  EXPECT_EQ(shown.screens[0].title, "question 2");
  EXPECT_EQ(row(shown.screens[0], 1),
            "                    QUESTION 2  Verbal Skill Building: Reading Comprehension");
  // The row ends at its last non-blank character, so these eight characters are the right-hand end
  // of what was drawn.
  EXPECT_EQ(row(shown.screens[0], 2).substr(row(shown.screens[0], 2).size() - 8), "10:00:00");
  EXPECT_EQ(row(shown.screens[0], 8), "               (A) choice A of question 2");
  EXPECT_EQ(row(shown.screens[0], 18), "               (P) Pass");
  EXPECT_EQ(row(shown.screens[1], 22), "               (A) Wrong.");
  std::string feedback = rows(shown.screens[2]);
  EXPECT_NE(feedback.find("EXPLANATION OF INCORRECT ANSWER  A :\n"
                          "               Because A is what it is."),
            std::string::npos)
      << feedback;
  EXPECT_NE(feedback.find("HINT:\n               Read the stem again, word by word."),
            std::string::npos);
  EXPECT_EQ(row(shown.screens[2], 24), "               Try this question again [Y/N]?  N");
}

TEST(Preview, TheCorrectAnswerAndATwoDigitQuestion) {
  ContentFile function = *identifyContentFile("SK2B1");  // 18 questions
  // One letter per question; the twelfth is D, so answering D to question 12 is correct.
  std::string key = "DCCDBEBADECDBEDEBB";
  // Two digits are entered without Enter, while a single digit is followed by it; either way five
  // polls precede the question's screen.
  Preview shown = previewQuestion(function, built(questionSource(18, key), function), 12, 'D');
  ASSERT_EQ(shown.screens.size(), 3u);
  EXPECT_EQ(row(shown.screens[0], 1).substr(0, 31), "                    QUESTION 12");
  EXPECT_NE(rows(shown.screens[0]).find("(A) choice A of question 12"), std::string::npos);
  EXPECT_EQ(row(shown.screens[1], 22), "               (D) Correct!");
  EXPECT_NE(rows(shown.screens[2])
                .find("CORRECT ANSWER  D :\n"
                      "               Because D is what it is."),
            std::string::npos)
      << rows(shown.screens[2]);
}

TEST(Preview, TheFirstQuestionOfADrillaGroupWithoutAnAnswer) {
  ContentFile group = *identifyContentFile("VRB2A14");
  // Question 1 needs no pass or number, and answer 0 presses no answer key, so one screen comes
  // back.
  Preview shown = previewQuestion(group, built(questionSource(9, "BBBADBCEB"), group), 1, 0);
  ASSERT_EQ(shown.screens.size(), 1u);
  EXPECT_NE(row(shown.screens[0], 2).find("Group E"), std::string::npos)
      << row(shown.screens[0], 2);
  EXPECT_EQ(row(shown.screens[0], 8), "               (A) choice A of question 1");
}

TEST(Preview, TheMessagePagesOrTheProgramsReport) {
  ContentFile message = *identifyContentFile("MESS2A5");
  Preview shown = previewMessage(message, built("page\nFIRST\npage\nSECOND\n", message));
  EXPECT_EQ(shown.failure, "");
  ASSERT_EQ(shown.screens.size(), 2u);
  EXPECT_EQ(shown.screens[1].title, "page 2 of 2");
  EXPECT_EQ(row(shown.screens[0], 4), "               FIRST");
  EXPECT_EQ(row(shown.screens[1], 4), "               SECOND");
  EXPECT_EQ(row(shown.screens[1], 24), "               Hit any key to continue ... ...");

  // These bytes skip the builder, so it is the program that rejects them, before any page waits
  // for a key.
  Preview bad = previewMessage(message, "6\r\n");
  EXPECT_TRUE(bad.screens.empty());
  EXPECT_EQ(bad.failure.substr(0, 16), "DRILLA: MESS2A5:");
}

// Within drillkit, testing:: finds drillkit::testing before GoogleTest's namespace.
class PreviewCommand : public testing::ScratchDir {};

TEST_F(PreviewCommand, TakesASourceOrAContentFileAndRefusesWhatItCannotShow) {
  std::string source = write("SK2B13.txt", questionSource());
  std::ostringstream out, err;
  EXPECT_EQ(runDrillkit({"preview", source, "5", "--answer", "d"}, out, err), 0) << err.str();
  EXPECT_EQ(out.str().substr(0, 28), "--- SK2B13: question 5 ---\n ");
  EXPECT_NE(out.str().find("--- SK2B13: question 5, answer D: the feedback ---"),
            std::string::npos);

  std::string content = write("SK2B13", built(questionSource(), group13()));
  std::ostringstream fromFile;
  EXPECT_EQ(runDrillkit({"preview", content, "5", "--answer=D"}, fromFile, err), 0);
  // Source and built content must print the same, headings included, as must "d" and "D" and both
  // spellings of the option.
  EXPECT_EQ(fromFile.str(), out.str());

  std::ostringstream every;
  EXPECT_EQ(runDrillkit({"preview", "--all", source}, every, err), 0);
  for (int q = 1; q <= 5; ++q) {
    std::string title = "--- SK2B13: question " + std::to_string(q) + " ---\n";
    EXPECT_NE(every.str().find(title), std::string::npos) << title;
  }

  struct Refused {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  std::string message = write("MESS2B7", "0\r\n");
  // Status 2 marks arguments that do not suit the file, status 1 a file that cannot be used. The
  // group has five questions, so 6 is the first number refused. SK2B12 stays absent although
  // SK2B12.txt is written while this array is initialised.
  const Refused refused[] = {
      {{"preview", source, "6"}, 2, "'6' is not a question of DRILLB group 13"},
      {{"preview", source, "x"}, 2, "'x' is not a question"},
      {{"preview", source, "--answer", "F"}, 2, "--answer needs a letter from A to E"},
      {{"preview", message, "--answer", "A"}, 2, "--answer and --all are for question files"},
      {{"preview", source, "2", "--all"}, 2, "--all takes no question number"},
      {{"preview", message, "2"}, 2, "MESS2B7 is a message file"},
      {{"preview", path("nothing.txt")}, 1, "is not the name of a content file"},
      {{"preview", path("SK2B12")}, 1, "cannot read: No such file"},
      {{"preview", write("SK2B12.txt", "question 1\n")}, 1, "error: question 1 has no 'stem:'"},
      {{"preview", write("SK2B11", "\"one field\"\r\n")}, 1, "DRILLB: SK2B11: "},
  };
  for (const Refused& r : refused) {
    // Fresh streams for each case, so a message left by an earlier one cannot satisfy the search.
    std::ostringstream o, e;
    EXPECT_EQ(runDrillkit(r.args, o, e), r.status) << r.message;
    EXPECT_NE(e.str().find(r.message), std::string::npos) << e.str();
  }
}

}  // namespace
}  // namespace drillkit
