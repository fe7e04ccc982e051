/*
 * Checks the edition tables against the rules that the lookups and the program-wide state need.
 * The list in editions.def is expanded a second time here, into names, and compared with
 * editions() entry by entry, so a table whose program string differs from its list name is caught.
 * Other tests pin exact key lengths, section files and message numbers of the two drills, and try
 * letters and names that must find nothing.
 */
#include "content/edition_list.h"

#include <gtest/gtest.h>

#include <cctype>

#include "state/state.h"

namespace drill {
namespace {

TEST(Edition, EveryKeyCoversItsGroupAndOnlyClassificationIsLonger) {
  for (const Edition* edition : {&drillaEdition(), &drillbEdition()}) {
    for (const GroupInfo& group : edition->groups) {
      SCOPED_TRACE(std::string(edition->program) + " group " + std::to_string(group.number));
      // This key is three letters longer than the count, ten for seven questions, so the key's
      // length cannot stand in for the number of questions.
      if (edition == &drillbEdition() && group.number == 5) {
        EXPECT_EQ(group.count, 7);
        EXPECT_EQ(group.key.size(), 10u);
      } else {
        EXPECT_EQ(group.key.size(), static_cast<std::size_t>(group.count));
      }
      EXPECT_EQ(group.key.find_first_not_of("ABCDE"), std::string_view::npos);
    }
  }
  EXPECT_EQ(drillaEdition().groups.size(), 18u);
  EXPECT_EQ(drillbEdition().groups.size(), 13u);
  // DRILLB's numbers jump from 7 to 10, so a group's number is not its position in the table, and
  // the gap must give null.
  EXPECT_EQ(drillbEdition().group(8), nullptr);
  EXPECT_EQ(drillbEdition().group(9), nullptr);
}

// The list of editions and the programs' own names agree (each program finds
// its table by its name), and every table fits the program-wide state: group
// numbers within the group tables, counts within the per-question tables, and
// every menu item names a group and fits the screen.
TEST(Edition, EveryListedEditionFitsTheState) {
  const std::string_view listed[] = {
#define DRILL_EDITION(name) #name,
#include "content/editions.def"
#undef DRILL_EDITION
  };
  // Asserted rather than expected, since the loop below indexes `listed` up to the size of
  // editions().
  ASSERT_EQ(editions().size(), std::size(listed));
  for (std::size_t i = 0; i < editions().size(); ++i) {
    const Edition& edition = *editions()[i];
    SCOPED_TRACE(edition.program);
    std::string name;
    // The list spells names as the accessors need them, drilla for drillaEdition, while the
    // program strings are upper case.
    for (char c : listed[i]) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(edition.program, name);
    EXPECT_EQ(findEdition(name), &edition);

    for (const GroupInfo& group : edition.groups) {
      SCOPED_TRACE("group " + std::to_string(group.number));
      EXPECT_GE(group.number, 1);
      EXPECT_LT(group.number, kGroupSlots);
      // A singleQuestionCount above zero replaces the group's own count: 9 throughout DRILLA,
      // while DRILLB's 0 leaves each group its own, such as 18 for group 1.
      int count = edition.singleQuestionCount > 0 ? edition.singleQuestionCount : group.count;
      EXPECT_GE(count, 1);
      EXPECT_LT(count, kQuestionSlots);
      EXPECT_LT(count, kTriedQuestions);
      EXPECT_LT(count, kTextQuestions);
      EXPECT_GE(group.key.size(), static_cast<std::size_t>(count));
      EXPECT_GT(group.seconds, 0);
    }
    for (const MenuInfo& menu : edition.menus) {
      EXPECT_LE(static_cast<std::size_t>(menu.items), menu.labels.size());
      // Nine items put Escape on row 22; ten would still fit, on row 24.
      EXPECT_LE(2 * menu.items + 4, 24) << "the Escape item's row";
      for (int item = 1; item <= menu.items; ++item) {
        // With a base of 9, items 1 to 6 of DRILLB's second menu reach groups 10 to 15.
        EXPECT_NE(edition.group(item + menu.groupBase), nullptr) << "menu item " << item;
      }
    }
  }
  EXPECT_EQ(findEdition("LOBBY"), nullptr);
}

// A section letter names one section of one program: LOBBY and SWITCH know a
// section by its letter alone.
TEST(Edition, SectionLettersAreUniqueAcrossEditions) {
  std::string seen;
  for (const Edition* edition : editions()) {
    for (int section = 0; section < 2; ++section) {
      char letter = edition->sectionLetter(section);
      SCOPED_TRACE(std::string(edition->program) + " section " + std::string(1, letter));
      EXPECT_TRUE(letter >= 'A' && letter <= 'Z');
      EXPECT_EQ(seen.find(letter), std::string::npos) << "a second section under this letter";
      seen += letter;
      EXPECT_EQ(findSectionEdition(letter), edition);
      EXPECT_EQ(edition->sectionIndex(letter), section);
    }
  }
}

TEST(Edition, SectionFilesAreTheFilesItsDrillOpens) {
  using Files = std::vector<std::string>;
  struct Case {
    char letter;
    Files files;
  };
  // A question file's name is prefix, module tag and group number, so VRB, 2A and 1 give VRB2A1;
  // the section's message file comes last.
  const Case cases[] = {
      {'A',
       {"VRB2A1", "VRB2A2", "VRB2A3", "VRB2A4", "VRB2A5", "VRB2A6", "VRB2A7", "VRB2A8", "VRB2A9",
        "MESS2A6"}},
      {'B',
       {"VRB2A10", "VRB2A11", "VRB2A12", "VRB2A13", "VRB2A14", "VRB2A15", "VRB2A16", "VRB2A17",
        "VRB2A18", "MESS2A5"}},
      {'C', {"SK2B1", "SK2B2", "SK2B3", "SK2B4", "SK2B5", "SK2B6", "SK2B7", "MESS2B10"}},
      {'D', {"SK2B10", "SK2B11", "SK2B12", "SK2B13", "SK2B14", "SK2B15", "MESS2B7"}},
  };
  for (const Case& c : cases) {
    const Edition* edition = findSectionEdition(c.letter);
    ASSERT_NE(edition, nullptr) << c.letter;
    EXPECT_EQ(edition->sectionFiles(c.letter), c.files) << c.letter;
  }
  EXPECT_EQ(findSectionEdition('?'), nullptr);
  EXPECT_TRUE(drillaEdition().sectionFiles('C').empty());
  EXPECT_EQ(drillbEdition().contentFiles().size(), 15u);  // 13 groups, 2 messages

  for (const char* name : {"VRB2A18", "SK2B15", "MESS2A5", "MESS2B10"}) {
    EXPECT_TRUE(isContentFileName(name)) << name;
  }
  // Near misses: SK2B8 falls in DRILLB's gap, VRB2A19 is one past DRILLA's last group, and message
  // 5 belongs to 2A, not 2B. Letter case and an added extension also make a name differ.
  for (const char* name : {"SWITCH", "SK2B8", "VRB2A19", "MESS2B5", "vrb2a1", "VRB2A1.txt", ""}) {
    EXPECT_FALSE(isContentFileName(name)) << name;
  }
}

TEST(Edition, FileNamesAndMessages) {
  EXPECT_EQ(drillbEdition().questionFileName(10), "SK2B10");
  EXPECT_EQ(drillbEdition().questionFileName(1), "SK2B1");
  EXPECT_EQ(drillaEdition().questionFileName(18), "VRB2A18");
  EXPECT_EQ(drillbEdition().messageFileName(10), "MESS2B10");

  struct Case {
    const Edition* edition;
    const char* letter;
    int message;
  };
  // DRILLA lists a number for A alone, so B and lower-case a both fall to its messageOther, 5;
  // DRILLB's X falls to 0.
  for (const Case& c : {Case{&drillbEdition(), "C", 10}, Case{&drillbEdition(), "D", 7},
                        Case{&drillbEdition(), "X", 0}, Case{&drillbEdition(), "", 0},
                        Case{&drillaEdition(), "A", 6}, Case{&drillaEdition(), "B", 5},
                        Case{&drillaEdition(), "a", 5}, Case{&drillaEdition(), "", 5}}) {
    EXPECT_EQ(c.edition->messageFor(c.letter), c.message) << c.edition->program << " " << c.letter;
  }
}

}  // namespace
}  // namespace drill
