// The built-in tables of the drill programs: one Edition each.
#pragma once

#include "state/edition.h"

namespace drill {

const Edition& drillaEdition();
const Edition& drillbEdition();

}  // namespace drill
