#include "driver/startup.h"

#include "driver/state.h"

namespace drill {

void startUp() {}
void fillContentTables() {}

void runDrill() {
  startUp();
  con().fail("engine", "not built yet");
}

}  // namespace drill
