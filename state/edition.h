// What differs between the drill programs. DRILLA (Vocabulary, Sentence
// Completion) and DRILLB (Analogy, Reading Comprehension) are one engine; each
// program's entry point installs one Edition, which holds its tables and the
// few places where the programs differ. The editions themselves are listed in
// content/editions.def, each table in content/editions/.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace drill {

// One group of questions. Groups of a program's first section are numbered from
// 1, those of its second section from 10; the letter shown and typed is the
// character with code number - offset + 64.
struct GroupInfo {
  int number;
  std::string_view name;  // DRILLB only; empty in DRILLA
  std::string_view key;   // answer key; question q's answer is letter q
  int count;              // questions in the group
  int seconds;            // time allowance per question
};

// One group menu: `items` lines "[X]   label" from row 4, every other row.
struct MenuInfo {
  int items;
  int groupBase;  // the group number of letter X is code(X) - 64 + groupBase
  // The fixed label words of each item (DRILLA); empty labels mean the item
  // shows groupName(i + groupBase) (DRILLB).
  std::array<std::string_view, 9> labels;
};

struct Edition {
  std::string_view program;         // "DRILLA"
  std::string_view moduleTag;       // "2A": part of every content file name
  std::string_view questionPrefix;  // "VRB": question files are prefix, tag, group number
  bool switchIsLine;                // reads the whole first line of SWITCH (else its first field)
  // The two sections. `firstSection` selects the first section's title, header
  // column and group numbers, any other letter the second's; `secondMenu`
  // selects the second section's menu, any other letter the first's. LOBBY
  // offers each section under its letter and name.
  std::string_view firstSection;
  std::string_view secondMenu;
  std::array<std::string_view, 2> sectionNames;  // "Vocabulary"
  std::array<int, 2> headerColumns;              // title bar column on the question screen
  bool namedGroups;                              // group label "C. Inference" (else "Group C")
  int digitEchoBlanks;      // blanks after a digit echoed into the number field
  int singleQuestionCount;  // the one count of every group (DRILLA), 0 when per group
  std::array<MenuInfo, 2> menus;
  std::span<const GroupInfo> groups;
  // Message shown before question 1: `messageLetters[i]` selects
  // `messageNumbers[i]`; any other letter selects `messageOther` (0: none).
  std::array<std::string_view, 2> messageLetters;
  std::array<int, 2> messageNumbers;
  int messageOther;

  // The title bar text of a section, "Verbal Skill Building: Vocabulary ".
  std::string sectionTitle(int section) const;
  // The letter of section 0 or 1: 'A', 'B'.
  char sectionLetter(int section) const;
  // 0 or 1 for one of the program's section letters, -1 for any other.
  int sectionIndex(char letter) const;
  // The group menu of section 0 or 1.
  const MenuInfo& sectionMenu(int section) const;
  // The content files the program opens for section `letter`: the question
  // file of each group of its menu in menu order, then its message file.
  // Empty for a letter that is not one of the program's.
  std::vector<std::string> sectionFiles(char letter) const;
  // Every content file the program opens, the first section's first, each once.
  std::vector<std::string> contentFiles() const;
  // The group with `number`, or null.
  const GroupInfo* group(int number) const;
  // The message number shown before question 1 for section letter `letter`.
  int messageFor(std::string_view letter) const;
  // Content file names: "VRB2A18", "MESS2B10".
  std::string questionFileName(int groupNumber) const;
  std::string messageFileName(int messageNumber) const;
};

}  // namespace drill
