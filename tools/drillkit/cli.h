// The drillkit command line, as a function the tests can call: arguments in,
// diagnostics and help out, exit status back (0 clean or warnings only, 1 on
// errors, 2 on a usage error).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace drillkit {

// `args` without the program name.
int runDrillkit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace drillkit
