/*
 * Checks the key tables against the real DRILLA and DRILLB editions, and the command line's
 * handling of option values. The table tests split the output into lines and compare chosen rows
 * in full, so a change to the content of those groups shows up here as well as a change of format.
 * The option test runs whole commands through runDrillkit and compares the exit status and the
 * start of the output or error text.
 */
#include "tools/drillkit/keys.h"

#include <gtest/gtest.h>

#include <sstream>

#include "content/edition_list.h"
#include "tools/drillkit/cli.h"

namespace drillkit {
namespace {

// The line end that closes the text adds no empty last element, so the number of elements is
// exactly the number of lines printed.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Keys, TheExportHasOneLineAGroupWithItsKeyCutToItsCount) {
  const drill::Edition* both[] = {&drill::drillaEdition(), &drill::drillbEdition()};
  std::vector<std::string> rows = lines(keysTsv(both));
  // One header line, 18 groups of DRILLA and 13 of DRILLB. It is an assertion that stops the test,
  // because the checks below index into the rows.
  ASSERT_EQ(rows.size(), 1u + 18 + 13);
  EXPECT_EQ(rows[0],
            "program\tsection\tsection_name\ttitle\tmessage\tfile\tgroup\tletter\tname\tcount\t"
            "seconds\tkey");
  EXPECT_EQ(rows[1],
            "DRILLA\tA\tVocabulary\tVerbal Skill Building: Vocabulary\tMESS2A6\tVRB2A1\t1\tA\t"
            "Antonyms: Group A\t9\t25\tBEABDAAAB");
  // Group 5 of DRILLB has seven questions and a longer key in the table.
  EXPECT_EQ(rows[1 + 18 + 4],
            "DRILLB\tC\tAnalogy\tVerbal Skill Building: Analogy\tMESS2B10\tSK2B5\t5\tE\t"
            "Classification\t7\t40\tEDBEDCA");
  // The letter F is the place in section D's menu, while 15 is the group's own number. DRILLB has
  // just 13 rows, so a row's position cannot be worked out from its group number.
  EXPECT_EQ(rows.back(),
            "DRILLB\tD\tReading Comprehension\tVerbal Skill Building: Reading Comprehension\t"
            "MESS2B7\tSK2B15\t15\tF\tLiterary Techniques\t11\t60\tCCAADCCEDCD");
}

TEST(Keys, TheTableShowsEachSectionUnderItsHeading) {
  const drill::Edition* drillb[] = {&drill::drillbEdition()};
  std::vector<std::string> rows = lines(keysTable(drillb));
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "DRILLB, section C: Analogy (message file MESS2B10)");
  // The file column is six wide, for names such as SK2B15, so "file" is followed by two blanks of
  // padding and two between the columns.
  EXPECT_EQ(rows[1], "  file    group                   questions  seconds  key");
  EXPECT_EQ(rows[2], "  SK2B1   A. Function                    18       40  DCCDBEBADECDBEDEBB");
}

// Option values come as "--name VALUE" or "--name=VALUE"; each value is checked
// on its own, so a later bad one is refused whatever came before.
TEST(Keys, OptionValuesAreCheckedWhereverAndHoweverGiven) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string firstLine;  // of the output, or of the error when the status is 2
  };
  const Case cases[] = {
      {{"keys", "--program", "DRILLB"}, 0, "DRILLB, section C: Analogy (message file MESS2B10)"},
      {{"keys", "--program=DRILLA", "--format", "tsv"}, 0, "program\tsection\tsection_name\t"},
      {{"keys", "--format=table"}, 0, "DRILLA, section A: Vocabulary (message file MESS2A6)"},
      {{"keys", "--program", "DRILLA", "--program", "NOPE"}, 2, "drillkit: unknown program 'NOPE'"},
      {{"check", "--program", "DRILLA", "--program", "NOPE", "."},
       2,
       "drillkit: unknown program 'NOPE'"},
      {{"check", "--program=DRILLA", "--program="}, 2, "drillkit: unknown program ''"},
      {{"keys", "--program"}, 2, "drillkit: --program needs DRILLA or DRILLB"},
      {{"keys", "--format", "json"}, 2, "drillkit: --format needs table or tsv"},
      {{"keys", "--programs=DRILLA"}, 2, "drillkit: unknown argument '--programs=DRILLA'"},
      {{"preview", "SK2B1", "--answer"}, 2, "drillkit: --answer needs a letter from A to E"},
  };
  for (const Case& c : cases) {
    // Fresh streams for each case, so that text from an earlier command cannot satisfy a later
    // check.
    std::ostringstream out, err;
    std::string shown = c.args[0];
    for (std::size_t i = 1; i < c.args.size(); ++i) shown += " " + c.args[i];
    SCOPED_TRACE(shown);
    EXPECT_EQ(runDrillkit(c.args, out, err), c.status);
    std::string text = c.status == 2 ? err.str() : out.str();
    // Compares just as many characters as the case gives, which lets the export case name only the
    // first columns. Output shorter than that fails the comparison rather than throwing.
    EXPECT_EQ(text.substr(0, c.firstLine.size()), c.firstLine);
  }
}

}  // namespace
}  // namespace drillkit
