/*
 * Pins the two drill tables to exact figures: key lengths against question counts, the number of
 * groups, and the file names and message numbers derived from prefix, tag and letter. An edit to a
 * table that changes one of these has to be matched here.
 */
#include "content/edition.h"

#include <gtest/gtest.h>

namespace drill {
namespace {

TEST(Edition, EveryKeyCoversItsGroupAndOnlyClassificationIsLonger) {
  for (const Edition* edition : {&drillaEdition(), &drillbEdition()}) {
    for (const GroupInfo& group : edition->groups) {
      SCOPED_TRACE(std::string(edition->program) + " group " + std::to_string(group.number));
      if (edition == &drillbEdition() && group.number == 5) {
        EXPECT_EQ(group.count, 7);
        EXPECT_EQ(group.key.size(), 10u);
      } else {
        EXPECT_EQ(group.key.size(), static_cast<std::size_t>(group.count));
      }
      // Finding no position means that each key letter is one of A to E.
      EXPECT_EQ(group.key.find_first_not_of("ABCDE"), std::string_view::npos);
    }
  }
  EXPECT_EQ(drillaEdition().groups.size(), 18u);
  EXPECT_EQ(drillbEdition().groups.size(), 13u);
  // 8 and 9 lie between DRILLB's two runs of numbers, 1 to 7 and 10 to 15.
  EXPECT_EQ(drillbEdition().group(8), nullptr);
  EXPECT_EQ(drillbEdition().group(9), nullptr);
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
  // Unlisted letters give messageOther: 0 for X in DRILLB, 5 for B in DRILLA.
  for (const Case& c : {Case{&drillbEdition(), "C", 10}, Case{&drillbEdition(), "D", 7},
                        Case{&drillbEdition(), "X", 0}, Case{&drillbEdition(), "", 0},
                        Case{&drillaEdition(), "A", 6}, Case{&drillaEdition(), "B", 5},
                        Case{&drillaEdition(), "a", 5}, Case{&drillaEdition(), "", 5}}) {
    EXPECT_EQ(c.edition->messageFor(c.letter), c.message) << c.edition->program << " " << c.letter;
  }
}

}  // namespace
}  // namespace drill
