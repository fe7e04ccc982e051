/*
 * Answers lookups on an edition's tables and builds its titles and content file names from their
 * parts. Searches run from the front, so the first match wins.
 */
#include "state/edition.h"

namespace drill {

std::string Edition::sectionTitle(int section) const {
  return "Verbal Skill Building: " + std::string(sectionNames[static_cast<std::size_t>(section)]) +
         " ";
}

const GroupInfo* Edition::group(int number) const {
  for (const GroupInfo& info : groups) {
    if (info.number == number) return &info;
  }
  // An unknown number gives null, which the caller has to check before use.
  return nullptr;
}

int Edition::messageFor(std::string_view letter) const {
  for (std::size_t i = 0; i < messageLetters.size(); ++i) {
    // Empty slots are skipped, so an empty letter gets messageOther rather than an unused slot's
    // number.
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
