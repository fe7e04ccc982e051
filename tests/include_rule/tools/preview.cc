// A tool that builds on test code: the include rule must refuse it.
#include "tests/support/engine_fixture.h"
