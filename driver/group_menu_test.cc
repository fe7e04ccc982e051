/*
 * Scripts SWITCH and key presses against the whole program, or against showGroupMenu alone, and
 * checks the menu's screen, its colours, the group chosen and the counts. A case that leaves the
 * menu waiting ends when the script has no more keys. A chosen group shows as a set groupNumber,
 * after which the program goes on into the group run.
 */
#include "driver/group_menu.h"

#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

class GroupMenuTest : public EngineTest {
 protected:
  // Runs the program with `letter` in SWITCH and the keys scripted so far.
  End openMenu(const Edition& edition, const std::string& letter) {
    use(edition);
    backend().create("SWITCH", letter + "\r\n");
    return runProgram();
  }
};

TEST_F(GroupMenuTest, TheFourMenus) {
  struct Case {
    const Edition* edition;
    const char* letter;
    const char* screen;
  };
  const Case cases[] = {
      {&drillbEdition(), "C",
       "01|                    Verbal Skill Building: Analogy\n"
       "04|                        [A]   Function\n"
       "06|                        [B]   Opposites\n"
       "08|                        [C]   Synonyms\n"
       "10|                        [D]   Definition\n"
       "12|                        [E]   Classification\n"
       "14|                        [F]   Part/Whole\n"
       "16|                        [G]   Degree of Intensity\n"
       "18|                        [Esc] Return to Main Menu\n"},
      {&drillbEdition(), "D",
       "01|                    Verbal Skill Building: Reading Comprehension\n"
       "04|                        [A]   Main Idea\n"
       "06|                        [B]   Special Details\n"
       "08|                        [C]   Inference\n"
       "10|                        [D]   Word from Context\n"
       "12|                        [E]   Attitude/Tone\n"
       "14|                        [F]   Literary Techniques\n"
       "16|                        [Esc] Return to Main Menu\n"},
      {&drillaEdition(), "A",
       "01|                    Verbal Skill Building: Vocabulary\n"
       "04|                        [A]   Antonyms: Group A\n"
       "06|                        [B]   Antonyms: Group B\n"
       "08|                        [C]   Antonyms: Group C\n"
       "10|                        [D]   Antonyms: Group D\n"
       "12|                        [E]   Antonyms: Group E\n"
       "14|                        [F]   Antonyms: Group F\n"
       "16|                        [G]   Antonyms: Group G\n"
       "18|                        [H]   Antonyms: Group H\n"
       "20|                        [I]   Antonyms: Group I\n"
       "22|                        [Esc] Return to Main Menu\n"},
      {&drillaEdition(), "B",
       "01|                    Verbal Skill Building: Sentence Completion\n"
       "04|                        [A]   One-Blank: Group A\n"
       "06|                        [B]   One-Blank: Group B\n"
       "08|                        [C]   One-Blank: Group C\n"
       "10|                        [D]   One-Blank: Group D\n"
       "12|                        [E]   One-Blank: Group E\n"
       "14|                        [F]   Two-Blank: Group F\n"
       "16|                        [G]   Two-Blank: Group G\n"
       "18|                        [H]   Two-Blank: Group H\n"
       "20|                        [I]   Two-Blank: Group I\n"
       "22|                        [Esc] Return to Main Menu\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    // No key is scripted, so the run stops with the menu still waiting and the snapshot shows it
    // complete.
    ASSERT_EQ(openMenu(*c.edition, c.letter), End::scriptEnded);
    EXPECT_EQ(snapshot(), c.screen);
    // The title bar: a blank and the title in the bar pair, from column 20.
    int barLength = static_cast<int>(state.sectionTitle.size()) + 1;
    // The title ends in a blank that the snapshot does not show, so the bar is measured by colour.
    // "Verbal Skill Building: Analogy " has 31 characters, giving 32 bar columns, 20 to 51, and 29
    // normal ones from 52 to 80.
    EXPECT_TRUE(pairAt(1, 20, barLength, kBar));
    EXPECT_TRUE(pairAt(1, 1, 19, kNormal));
    EXPECT_TRUE(pairAt(1, 20 + barLength, 81 - 20 - barLength, kNormal));
    for (int r = 2; r <= 24; ++r) EXPECT_TRUE(pairAt(r, 1, 80, kNormal)) << "row " << r;
    EXPECT_EQ(state.timerStopped, 1);
  }
}

TEST_F(GroupMenuTest, KeysChooseGroupsOrClick) {
  struct Case {
    const Edition* edition;
    const char* letter;
    const char* key;
    int group;  // 0: refused with the click
  };
  const Case cases[] = {
      {&drillbEdition(), "C", "a", 1},  {&drillbEdition(), "C", "g", 7},
      {&drillbEdition(), "C", "G", 7},  {&drillbEdition(), "C", "h", 0},
      {&drillbEdition(), "C", "H", 0},  {&drillbEdition(), "D", "f", 15},
      {&drillbEdition(), "D", "A", 10}, {&drillbEdition(), "D", "g", 0},
      {&drillbEdition(), "X", "G", 7},  {&drillaEdition(), "A", "i", 9},
      {&drillaEdition(), "A", "I", 9},  {&drillaEdition(), "A", "j", 0},
      {&drillaEdition(), "B", "F", 15}, {&drillaEdition(), "B", "i", 18},
      {&drillaEdition(), "B", "A", 10}, {&drillaEdition(), "A", "Enter", 0},
      {&drillaEdition(), "A", "1", 0},  {&drillaEdition(), "A", "Left", 0},
      {&drillaEdition(), "A", "@", 0},  {&drillaEdition(), "A", "`", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + " " + c.key);
    use(*c.edition);
    backend().create("SWITCH", std::string(c.letter) + "\r\n");
    std::string before;
    // The menu is captured when the script reaches this point, ahead of the key, for comparison
    // after a refusal. The lambda holds `before` by reference, so the string has to outlive
    // runProgram below.
    backend().then([&] { before = snapshot(); }).press({c.key});
    End end = runProgram();
    if (c.group == 0) {
      // A refused key leaves the menu in its loop, which then waits with no key left.
      EXPECT_EQ(end, End::scriptEnded);
      EXPECT_EQ(backend().tones, (std::vector<console::MemoryBackend::Tone>{{100, 0.2}}));
      EXPECT_EQ(snapshot(), before);
      EXPECT_EQ(state.groupNumber, 0);
    } else {
      // The group run starts: with no content here, its first file is missing.
      EXPECT_EQ(end, End::failed);
      EXPECT_TRUE(backend().tones.empty());
      EXPECT_EQ(state.groupNumber, c.group);
    }
  }
}

TEST_F(GroupMenuTest, DeclinedQuitClearsTheBottomRowsAndWaitsAgain) {
  backend().create("SWITCH", "C\r\n");
  std::string before;
  backend().then([&] { before = snapshot(); }).press({"Escape"}).then([&] {
    EXPECT_EQ(text(24, 16, 28), "Quit to main menu [Y/N]?  N ");
  });
  backend().press({"N"}).then([&] {
    EXPECT_EQ(snapshot(), before);
    // The snapshot comparison covers characters, so the colours of the two prompt rows are checked
    // separately.
    EXPECT_TRUE(pairAt(23, 1, 80, kNormal));
    EXPECT_TRUE(pairAt(24, 1, 80, kNormal));
  });
  // Choosing group 2 now shows that the menu still takes keys after the declined quit.
  backend().press({"b"});
  runProgram();
  EXPECT_EQ(state.groupNumber, 2);
}

TEST_F(GroupMenuTest, EveryDisplayResetsTheCounts) {
  startWith("C\r\n");
  // Nonzero values are set after start-up, so the zeros expected below have to come from
  // showGroupMenu.
  state.takenCount = 3;
  state.rightCount = 2;
  state.wrongCount = 1;
  backend().press({"A"});
  // The menu is called by itself because runGroup would count question 1 as taken at once and hide
  // the reset.
  EXPECT_EQ(run([] { showGroupMenu(); }), End::returned);
  EXPECT_EQ(state.takenCount + state.rightCount + state.wrongCount, 0);
}

}  // namespace
}  // namespace drill::testing
