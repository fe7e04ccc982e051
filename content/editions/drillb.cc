// DRILLB: Analogy and Reading Comprehension, named groups of their own sizes.
#include "content/edition_list.h"

namespace drill {
namespace {

// Numbers skip 8 and 9 because the second menu adds 9 to its item number, which makes item 1 group
// 10. A key may be longer than its group's count but must not be shorter.
constexpr GroupInfo kDrillbGroups[] = {
    {1, "Function", "DCCDBEBADECDBEDEBB", 18, 40},
    {2, "Opposites", "DBDADDBDBE", 10, 40},
    {3, "Synonyms", "BDAADBACCD", 10, 40},
    {4, "Definition", "EDCECAD", 7, 40},
    // The key holds ten letters; the group has seven questions.
    {5, "Classification", "EDBEDCABDB", 7, 40},
    {6, "Part/Whole", "DBCCBCBEED", 10, 40},
    {7, "Degree of Intensity", "BBABACDEBA", 10, 40},
    {10, "Main Idea", "CCDCDCB", 7, 60},
    {11, "Special Details", "CECBBDEBEDBDBA", 14, 60},
    {12, "Inference", "DECBDDDABCCDCD", 14, 60},
    {13, "Word from Context", "EDCCD", 5, 60},
    {14, "Attitude/Tone", "EBDDCCA", 7, 60},
    {15, "Literary Techniques", "CCAADCCEDCD", 11, 60},
};

// A singleQuestionCount of 0 leaves each group its own count, from 5 in group 13 to 18 in group 1.
// Letters C and D give messages 10 and 7, and an unlisted letter gives 0.
const Edition kDrillb{
    .program = "DRILLB",
    .moduleTag = "2B",
    .questionPrefix = "SK",
    .switchIsLine = false,
    .firstSection = "C",
    .secondMenu = "D",
    .sectionNames = {"Analogy", "Reading Comprehension"},
    .headerColumns = {45, 32},
    .namedGroups = true,
    .digitEchoBlanks = 2,
    .singleQuestionCount = 0,
    .menus = {MenuInfo{7, 0, {}}, MenuInfo{6, 9, {}}},
    .groups = kDrillbGroups,
    .messageLetters = {"C", "D"},
    .messageNumbers = {10, 7},
    .messageOther = 0,
};

}  // namespace

const Edition& drillbEdition() {
  return kDrillb;
}

}  // namespace drill
