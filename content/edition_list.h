// The list of the drill programs' built-in tables: one Edition each, listed
// in content/editions.def, in LOBBY's order.
#pragma once

#include <span>
#include <string_view>

#include "state/edition.h"

namespace drill {

#define DRILL_EDITION(name) const Edition& name##Edition();
#include "content/editions.def"
#undef DRILL_EDITION

// Every edition, in the list's order.
std::span<const Edition* const> editions();

// The edition of `program` ("DRILLA"), or null.
const Edition* findEdition(std::string_view program);

// The edition whose program serves section `letter`, or null.
const Edition* findSectionEdition(char letter);

// Whether `name` is a content file: one that a program opens (Edition::
// contentFiles). The launcher, drill-web and the terminal tests read the same
// names from the build's export of the list (drillkit keys).
bool isContentFileName(std::string_view name);

}  // namespace drill
