// DRILLA: Vocabulary (antonyms) and Sentence Completion, nine questions a group.
#include "content/edition_list.h"

namespace drill {
namespace {

// Each row holds number, name, key, question count and seconds. The key needs a letter for each
// question, nine here, and the names are empty to match namedGroups being false below. Groups 1 to
// 9 have 25 seconds, 10 to 18 have 30.
constexpr GroupInfo kDrillaGroups[] = {
    {1, "", "BEABDAAAB", 9, 25},  {2, "", "BADEBACAE", 9, 25},  {3, "", "BDABCDEDE", 9, 25},
    {4, "", "DBCCAACCC", 9, 25},  {5, "", "ABDBEABAD", 9, 25},  {6, "", "AAABCCEAB", 9, 25},
    {7, "", "ECDDECDCA", 9, 25},  {8, "", "BCDBBCCDE", 9, 25},  {9, "", "CBCDBDAAD", 9, 25},
    {10, "", "BDCEBCDEA", 9, 30}, {11, "", "DDEDEECDA", 9, 30}, {12, "", "EBBCABEDB", 9, 30},
    {13, "", "BDBDBDEBD", 9, 30}, {14, "", "BBBADBCEB", 9, 30}, {15, "", "BECBACCAB", 9, 30},
    {16, "", "ADBAEDCBC", 9, 30}, {17, "", "CBABBCBEC", 9, 30}, {18, "", "CBACEDCEB", 9, 30},
};

// The second menu's base of 9 is added to the item number, so its item 1 is group 10 and its item
// 9 is group 18. Section B has no entry in messageLetters and gets message 5 through messageOther.
const Edition kDrilla{
    .program = "DRILLA",
    .moduleTag = "2A",
    .questionPrefix = "VRB",
    .switchIsLine = true,
    .firstSection = "A",
    .secondMenu = "B",
    .sectionNames = {"Vocabulary", "Sentence Completion"},
    .headerColumns = {42, 32},
    .namedGroups = false,
    .digitEchoBlanks = 1,
    .singleQuestionCount = 9,
    .menus = {MenuInfo{9,
                       0,
                       {"Antonyms: Group A", "Antonyms: Group B", "Antonyms: Group C",
                        "Antonyms: Group D", "Antonyms: Group E", "Antonyms: Group F",
                        "Antonyms: Group G", "Antonyms: Group H", "Antonyms: Group I"}},
              MenuInfo{9,
                       9,
                       {"One-Blank: Group A", "One-Blank: Group B", "One-Blank: Group C",
                        "One-Blank: Group D", "One-Blank: Group E", "Two-Blank: Group F",
                        "Two-Blank: Group G", "Two-Blank: Group H", "Two-Blank: Group I"}}},
    .groups = kDrillaGroups,
    .messageLetters = {"A", ""},
    .messageNumbers = {6, 0},
    .messageOther = 5,
};

}  // namespace

// The same object on each call, so editions can be compared by address.
const Edition& drillaEdition() {
  return kDrilla;
}

}  // namespace drill
