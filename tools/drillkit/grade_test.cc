/*
 * Tests grading through the drillkit command itself: each test writes answers files into a scratch
 * folder, runs "grade" on them and checks the exit status and both output streams. The expected
 * figures follow from the keys quoted above the fixture, so a change to those keys changes the
 * results here. Status 0 means that every file was graded, 1 that some file had a fault, and 2
 * that the command line was wrong.
 */
#include "tools/drillkit/grade.h"

#include <sstream>

#include "gtest/gtest.h"
#include "tools/drillkit/cli.h"
#include "tools/drillkit/test_support.h"

namespace drillkit {
namespace {

// Keys: VRB2A1 "BEABDAAAB", VRB2A10 "BDCEBCDEA", SK2B13 "EDCCD".
class Grade : public testing::ScratchDir {
 protected:
  // `out` and `err` are replaced on each call, so a test can reuse the same two strings for
  // several runs.
  int run(std::vector<std::string> files, std::string& out, std::string& err) {
    std::vector<std::string> args = {"grade"};
    args.insert(args.end(), files.begin(), files.end());
    std::ostringstream o, e;
    int status = runDrillkit(args, o, e);
    out = o.str();
    err = e.str();
    return status;
  }
};

TEST_F(Grade, FiguresPerGroupSectionAndOverall) {
  // Seven of these lines are answers; the comment and the blank line do not count. They also cover
  // small letters, a note after the letter, a ".txt" ending, a folder in front of the name and a
  // CRLF line end. Question 1 of VRB2A1 appears twice without being a duplicate, since the sheets
  // differ.
  std::string answers = write("reader.txt",
                              "# choices only\n"
                              "VRB2A1.choices 1 b   the odd one out\n"
                              "VRB2A1.choices 2 A\n"
                              "\n"
                              "vrb2a1.choices.txt 3 a\n"
                              "VRB2A10.choices 1 B\r\n"
                              "SK2B13 5 D\n"
                              "SK2B13 4 A\n"
                              "sheets/VRB2A1.full.txt 1 B\n");
  std::string out, err;
  ASSERT_EQ(run({answers}, out, err), 0) << err;
  EXPECT_EQ(err, "");
  // On the choices sheet, VRB2A1 has B and A right for questions 1 and 3, but A for question 2
  // where the key has E: 2/3. VRB2A10 adds 1/1, which makes 3/4 overall for that sheet. SK2B13 has
  // D right for 5 and A wrong for 4, giving 1/2 under "-". VRB2A1 comes before VRB2A10 because
  // rows sort by group number, not by name.
  EXPECT_EQ(out, "== " + answers +
                     ": 7 answers ==\n"
                     "GROUP                                 SHEET    RIGHT/ANSWERED   RIGHT %  "
                     "BLIND GUESS\n"
                     "VRB2A1  DRILLA Antonyms: Group A      choices             2/3    66.7 %  "
                     "       20 %\n"
                     "VRB2A1  DRILLA Antonyms: Group A      full                1/1   100.0 %  "
                     "       20 %\n"
                     "VRB2A10 DRILLA One-Blank: Group A     choices             1/1   100.0 %  "
                     "       20 %\n"
                     "SK2B13  DRILLB Word from Context      -                   1/2    50.0 %  "
                     "       20 %\n"
                     "SECTION\n"
                     "DRILLA Vocabulary                     choices             2/3    66.7 %  "
                     "       20 %\n"
                     "DRILLA Vocabulary                     full                1/1   100.0 %  "
                     "       20 %\n"
                     "DRILLA Sentence Completion            choices             1/1   100.0 %  "
                     "       20 %\n"
                     "DRILLB Reading Comprehension          -                   1/2    50.0 %  "
                     "       20 %\n"
                     "OVERALL                               -                   1/2    50.0 %  "
                     "       20 %\n"
                     "OVERALL                               choices             3/4    75.0 %  "
                     "       20 %\n"
                     "OVERALL                               full                1/1   100.0 %  "
                     "       20 %\n"
                     "ANSWERED CORRECTLY\n"
                     "VRB2A1  choices  found without the stem: 1 3\n"
                     "VRB2A1  full     right: 1\n"
                     "VRB2A10 choices  found without the stem: 1\n"
                     "SK2B13  -        right: 5\n");
}

TEST_F(Grade, EachFileGradedOnItsOwn) {
  std::string first = write("one.txt", "SK2B13 1 E\n");
  std::string second = write("two.txt", "# nothing answered yet\n");
  std::string out, err;
  ASSERT_EQ(run({first, second}, out, err), 0) << err;
  EXPECT_NE(out.find("== " + first + ": 1 answer ==\n"), std::string::npos) << out;
  // The blank line belongs between two reports, and a file with no answers still gets its heading,
  // with status 0.
  EXPECT_NE(out.find("SK2B13  -        right: 1\n\n== " + second + ": 0 answers ==\n"),
            std::string::npos)
      << out;
}

TEST_F(Grade, FaultsOfTheAnswersFile) {
  // `line` is the content of an answers file and may hold more than one line. `diagnostic` is what
  // must follow the file's path in the error output; it may stop short of the full message.
  struct Case {
    std::string line, diagnostic;
  } cases[] = {
      {"SK2B8 1 A", ":1:1: error: 'SK2B8' is not the name of a content file"},
      {"MESS2B7 1 A", ":1:1: error: MESS2B7 is a message file: it has no questions"},
      {"SK2B13 6 A", ":1:8: error: '6' is not a question of SK2B13: it has 1 to 5"},
      {"SK2B13 0 A", ":1:8: error: '0' is not a question of SK2B13"},
      {"SK2B13 x A", ":1:8: error: 'x' is not a question of SK2B13"},
      {"SK2B13 1 F", ":1:10: error: 'F' is not an answer: a letter from A to E"},
      {"SK2B13 1 AB", ":1:10: error: 'AB' is not an answer"},
      {"  SK2B13 1",
       ":1:10: error: expected FILE QUESTION LETTER (as 'VRB2A1 3 B'), found 2 "
       "fields"},
      {"SK2B13 2 C\nSK2B13 2 D",
       ":2:1: error: question 2 of SK2B13 is answered twice (first on "
       "line 1)"},
  };
  std::string good = write("good.txt", "SK2B13 1 E\n");
  // The faulty file comes first, so each case also shows that grading goes on to the next file
  // after a fault.
  for (const Case& c : cases) {
    std::string answers = write("answers.txt", c.line + "\n");
    std::string out, err;
    EXPECT_EQ(run({answers, good}, out, err), 1) << c.line;
    // Position 0 means that the error output starts with this diagnostic. In "SK2B13 1 F" the
    // letter is the tenth character, hence column 10.
    EXPECT_EQ(err.find(answers + c.diagnostic), 0u) << c.line << "\n" << err;
    // The faulty file is not graded; the good one is.
    EXPECT_EQ(out, "== " + good + ": 1 answer ==\n" + out.substr(out.find('\n') + 1)) << out;
    EXPECT_EQ(out.find(answers), std::string::npos) << out;
  }
  std::string out, err;
  EXPECT_EQ(run({path("absent.txt")}, out, err), 1);
  EXPECT_NE(err.find("absent.txt: error: cannot read"), std::string::npos) << err;
  // No file at all and an unknown option are both faults of the command line, which give 2 and not
  // 1.
  EXPECT_EQ(run({}, out, err), 2);
  EXPECT_EQ(run({"--bogus", good}, out, err), 2);
}

}  // namespace
}  // namespace drillkit
