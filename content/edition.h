// The built-in tables of the drill programs: one Edition each, listed in
// content/editions.def.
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

}  // namespace drill
