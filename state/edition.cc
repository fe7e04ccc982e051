/*
 * Turns an edition's tables into titles, menus, file names and message numbers. File listing runs
 * from a section letter through sectionIndex() to that section's menu, whose items become group
 * numbers and then names. Nothing here changes the edition or touches a file.
 */
#include "state/edition.h"

#include <algorithm>

namespace drill {

std::string Edition::sectionTitle(int section) const {
  // `section` indexes the array unchecked, so it must be 0 or 1.
  return "Verbal Skill Building: " + std::string(sectionNames[static_cast<std::size_t>(section)]) +
         " ";
}

char Edition::sectionLetter(int section) const {
  std::string_view letter = section == 0 ? firstSection : secondMenu;
  return letter.empty() ? '\0' : letter[0];
}

int Edition::sectionIndex(char letter) const {
  for (int section = 0; section < 2; ++section) {
    // '\0' is what sectionLetter() returns for an empty entry, so it is refused here rather than
    // matched to a section without a letter.
    if (letter != '\0' && sectionLetter(section) == letter) return section;
  }
  return -1;
}

const MenuInfo& Edition::sectionMenu(int section) const {
  return menus[section == 1 ? 1 : 0];
}

std::vector<std::string> Edition::sectionFiles(char letter) const {
  int section = sectionIndex(letter);
  // This must come before sectionMenu(), which would answer -1 with the first section's menu.
  if (section < 0) return {};
  const MenuInfo& menu = sectionMenu(section);
  std::vector<std::string> files;
  for (int item = 1; item <= menu.items; ++item) {
    // Items count from 1: base 9 and item 3 name the file of group 12.
    files.push_back(questionFileName(menu.groupBase + item));
  }
  // Message number 0 means no message, so no file is added.
  if (int message = messageFor(std::string_view(&letter, 1))) {
    files.push_back(messageFileName(message));
  }
  return files;
}

std::vector<std::string> Edition::contentFiles() const {
  std::vector<std::string> files;
  for (int section = 0; section < 2; ++section) {
    for (std::string& name : sectionFiles(sectionLetter(section))) {
      // Both sections may lead to the same message file; the search keeps its first place in the
      // list.
      if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
    }
  }
  return files;
}

const GroupInfo* Edition::group(int number) const {
  for (const GroupInfo& info : groups) {
    if (info.number == number) return &info;
  }
  return nullptr;
}

int Edition::messageFor(std::string_view letter) const {
  for (std::size_t i = 0; i < messageLetters.size(); ++i) {
    // Empty table entries are skipped, so an empty `letter` falls through to messageOther.
    if (!messageLetters[i].empty() && messageLetters[i] == letter) return messageNumbers[i];
  }
  return messageOther;
}

std::string Edition::questionFileName(int groupNumber) const {
  return std::string(questionPrefix) + std::string(moduleTag) + std::to_string(groupNumber);
}

std::string Edition::messageFileName(int messageNumber) const {
  return "MESS" + std::string(moduleTag) + std::to_string(messageNumber);
}

}  // namespace drill
