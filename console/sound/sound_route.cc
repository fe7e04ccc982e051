#include "console/sound/sound_route.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/sound/square_wave.h"

namespace console {

SoundRoute soundRouteFor(const char* setting, bool remote) {
  const std::string_view value = setting ? setting : "";
  if (value == "device") return {ToneRoute::device, true};
  if (value == "terminal") return {ToneRoute::terminalBell, true};
  if (value == "page") return {ToneRoute::page, true};
  if (value == "off") return {ToneRoute::silence, false};
  return {remote ? ToneRoute::silence : ToneRoute::device, true};
}

SoundRoute soundRouteFromEnvironment() {
  bool remote = false;
  for (const char* name : {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"}) {
    const char* value = std::getenv(name);
    if (value && *value) remote = true;
  }
  return soundRouteFor(std::getenv("DRILL_SOUND"), remote);
}

namespace {

// `value` (positive) with up to six decimals, trailing zeros dropped, and a
// '.' whatever the locale. Written out by hand: the library's floating-point
// formatting brings tables that would make the drills' code half as large
// again.
std::string number(double value) {
  long long scaled = std::llround(value * 1e6);
  std::string text = std::to_string(scaled / 1000000);
  if (long long fraction = scaled % 1000000) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 6 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

}  // namespace

std::string pageToneSequence(double hz, double ticks) {
  if (!canSound(hz, ticks)) return {};
  return "\x1b]" + std::to_string(kPageToneOsc) + ";tone;" + number(hz) + ";" + number(ticks) +
         "\x1b\\";
}

}  // namespace console
