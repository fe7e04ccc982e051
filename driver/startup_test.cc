/*
 * Checks start-up by writing a SWITCH file, running the program on the memory console and looking
 * at what it left: the shared state, the first menu on the screen or the failure report. With no
 * keys scripted, a good start ends as scriptEnded at the menu's wait, while an unusable SWITCH
 * ends as failed. Both editions are run, because they read SWITCH differently.
 */
#include "driver/startup.h"

#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

class StartupTest : public EngineTest {};

// One SWITCH text and what start-up must make of it. Title and offset follow one comparison and
// the menu another, so firstItem is checked separately.
struct Selection {
  const Edition* edition;
  std::string switchText;
  std::string letter;  // what start-up read
  std::string title;
  int offset;
  std::string firstItem;  // row 4 of the menu shown
};

TEST_F(StartupTest, SectionSelection) {
  const std::string analogy = "Verbal Skill Building: Analogy ";
  const std::string reading = "Verbal Skill Building: Reading Comprehension ";
  const std::string vocabulary = "Verbal Skill Building: Vocabulary ";
  const std::string completion = "Verbal Skill Building: Sentence Completion ";
  const Edition* a = &drillaEdition();
  const Edition* b = &drillbEdition();
  // DRILLB reads a field, so quotes, leading blanks and empty lines drop away and a comma ends it;
  // DRILLA takes the first line as it stands, so a trailing blank or a comma spoils the match. A
  // letter that fits neither section gets the second one's title and offset but the first menu: X
  // in DRILLB gives Reading Comprehension and 9, with Function as item A.
  const std::vector<Selection> cases = {
      {b, "C\r\n", "C", analogy, 0, "[A]   Function"},
      {b, "D\r\n", "D", reading, 9, "[A]   Main Idea"},
      {b, "X\r\n", "X", reading, 9, "[A]   Function"},
      {b, "c\r\n", "c", reading, 9, "[A]   Function"},
      {b, "C,D\r\n", "C", analogy, 0, "[A]   Function"},
      {b, "  \"D\"\r\n", "D", reading, 9, "[A]   Main Idea"},
      {b, "\r\nC\r\n", "C", analogy, 0, "[A]   Function"},  // a field skips empty lines
      {b, "C", "C", analogy, 0, "[A]   Function"},
      {a, "A\r\n", "A", vocabulary, 0, "[A]   Antonyms: Group A"},
      {a, "B\n", "B", completion, 9, "[A]   One-Blank: Group A"},
      {a, "X\r\n", "X", completion, 9, "[A]   Antonyms: Group A"},
      {a, "a\r\n", "a", completion, 9, "[A]   Antonyms: Group A"},
      {a, "A \r\n", "A ", completion, 9, "[A]   Antonyms: Group A"},  // a line is read whole
      {a, "\r\nA\r\n", "", completion, 9, "[A]   Antonyms: Group A"},
      {a, "A,B\r\n", "A,B", completion, 9, "[A]   Antonyms: Group A"},
  };
  for (const Selection& c : cases) {
    SCOPED_TRACE(std::string(c.edition->program) + " SWITCH \"" + c.switchText + "\"");
    use(*c.edition);
    backend().create("SWITCH", c.switchText);
    EXPECT_EQ(runProgram(), End::scriptEnded);
    EXPECT_EQ(state.sectionLetter, c.letter);
    EXPECT_EQ(state.sectionTitle, c.title);
    EXPECT_EQ(state.groupOffset, c.offset);
    EXPECT_EQ(text(4, 25, static_cast<int>(c.firstItem.size())), c.firstItem);
    EXPECT_EQ(state.blank80, std::string(80, ' '));
    EXPECT_EQ(backend().opened.at(0), "SWITCH");
  }
}

TEST_F(StartupTest, UnusableSwitchStopsBeforeAnyMenu) {
  struct Case {
    const Edition* edition;
    const char* contents;  // null: no file
    const char* report;
  };
  for (const Case& c : {
           Case{&drillbEdition(), nullptr,
                "DRILLB: SWITCH: cannot open: No such file or directory. The drills are started "
                "from their menu: run drill, or LOBBY in a folder of content files."},
           Case{&drillaEdition(), nullptr,
                "DRILLA: SWITCH: cannot open: No such file or directory. The drills are started "
                "from their menu: run drill, or LOBBY in a folder of content files."},
           Case{&drillbEdition(), "",
                "DRILLB: SWITCH: the file ends before all its fields are read"},
           Case{&drillbEdition(), " \r\n\r\n",
                "DRILLB: SWITCH: the file ends before all its fields are read"},
           Case{&drillaEdition(), "", "DRILLA: SWITCH: the file is empty: no line to read"},
       }) {
    use(*c.edition);
    // A null leaves the file out, so opening it fails; an empty string creates one with no bytes,
    // which opens and then fails on the read.
    if (c.contents) backend().create("SWITCH", c.contents);
    EXPECT_EQ(runProgram(), End::failed);
    EXPECT_EQ(backend().failure.value_or(""), c.report);
    EXPECT_EQ(backend().presents, 0) << "nothing is shown before the report";
  }
}

TEST_F(StartupTest, SetsTheNormalColoursAndFillsTheTables) {
  startWith("C\r\n");
  con().clearScreen();
  EXPECT_TRUE(pairAt(1, 1, 80, kNormal));
  // SWITCH names the section with offset 0, yet groups 13 and 15, which lie past offset 9, are
  // filled too: the tables cover both sections.
  EXPECT_EQ(state.groupName[7], "Degree of Intensity");
  EXPECT_EQ(state.answerKey[15], "CCAADCCEDCD");
  EXPECT_EQ(state.questionCount[13], 5);
  EXPECT_EQ(state.timeAllowance[10], 60);
  use(drillaEdition());
  startWith("A\r\n");
  EXPECT_EQ(state.singleQuestionCount, 9);
  EXPECT_EQ(state.timeAllowance[18], 30);
  EXPECT_EQ(state.timeAllowance[1], 25);
}

}  // namespace
}  // namespace drill::testing
