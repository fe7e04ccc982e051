/*
 * Expands content/editions.def into one table of pointers; every lookup walks that table from the
 * front, so the first match in list order wins and a miss gives null or false.
 */
#include "content/edition_list.h"

namespace drill {

std::span<const Edition* const> editions() {
  // Static, because the returned span only points at this array.
  static const Edition* const list[] = {
#define DRILL_EDITION(name) &name##Edition(),
#include "content/editions.def"
#undef DRILL_EDITION
  };
  return list;
}

const Edition* findEdition(std::string_view program) {
  for (const Edition* edition : editions()) {
    if (edition->program == program) return edition;
  }
  return nullptr;
}

const Edition* findSectionEdition(char letter) {
  for (const Edition* edition : editions()) {
    if (edition->sectionIndex(letter) >= 0) return edition;
  }
  return nullptr;
}

bool isContentFileName(std::string_view name) {
  for (const Edition* edition : editions()) {
    for (const std::string& file : edition->contentFiles()) {
      if (file == name) return true;
    }
  }
  return false;
}

}  // namespace drill
