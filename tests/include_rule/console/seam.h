// A console header that reaches up into the engine: the include rule must refuse it.
#pragma once

#include "console/backend.h"
#include "driver/startup.h"
