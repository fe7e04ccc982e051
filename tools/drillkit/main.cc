// drillkit: builds courseware sources into the programs' content files and
// checks content files against the programs' tables. See cli.h.
#include <iostream>
#include <string>
#include <vector>

#include "tools/drillkit/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return drillkit::runDrillkit(args, std::cout, std::cerr);
}
