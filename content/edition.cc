#include "content/edition.h"

namespace drill {
namespace {

constexpr GroupInfo kDrillaGroups[] = {
    {1, "", "BEABDAAAB", 9, 25},  {2, "", "BADEBACAE", 9, 25},  {3, "", "BDABCDEDE", 9, 25},
    {4, "", "DBCCAACCC", 9, 25},  {5, "", "ABDBEABAD", 9, 25},  {6, "", "AAABCCEAB", 9, 25},
    {7, "", "ECDDECDCA", 9, 25},  {8, "", "BCDBBCCDE", 9, 25},  {9, "", "CBCDBDAAD", 9, 25},
    {10, "", "BDCEBCDEA", 9, 30}, {11, "", "DDEDEECDA", 9, 30}, {12, "", "EBBCABEDB", 9, 30},
    {13, "", "BDBDBDEBD", 9, 30}, {14, "", "BBBADBCEB", 9, 30}, {15, "", "BECBACCAB", 9, 30},
    {16, "", "ADBAEDCBC", 9, 30}, {17, "", "CBABBCBEC", 9, 30}, {18, "", "CBACEDCEB", 9, 30},
};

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

const Edition kDrilla{
    .program = "DRILLA",
    .moduleTag = "2A",
    .questionPrefix = "VRB",
    .switchIsLine = true,
    .firstSection = "A",
    .secondMenu = "B",
    .sectionTitles = {"Verbal Skill Building: Vocabulary ",
                      "Verbal Skill Building: Sentence Completion "},
    .firstSectionHeaderColumn = 42,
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

const Edition kDrillb{
    .program = "DRILLB",
    .moduleTag = "2B",
    .questionPrefix = "SK",
    .switchIsLine = false,
    .firstSection = "C",
    .secondMenu = "D",
    .sectionTitles = {"Verbal Skill Building: Analogy ",
                      "Verbal Skill Building: Reading Comprehension "},
    .firstSectionHeaderColumn = 45,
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

const Edition& drillaEdition() {
  return kDrilla;
}
const Edition& drillbEdition() {
  return kDrillb;
}

}  // namespace drill
