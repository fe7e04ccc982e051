/*
 * Expands content/editions.def into a fixed array of pointers to the editions and searches it by
 * exact, case-sensitive program name.
 */
#include "content/edition.h"

namespace drill {

std::span<const Edition* const> editions() {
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

}  // namespace drill
