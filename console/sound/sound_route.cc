#include "console/sound/sound_route.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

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

// The shortest text that reads back as `value`, whatever the locale.
std::string number(double value) {
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc{} ? std::string(text, end) : std::string("0");
}

}  // namespace

std::string pageToneSequence(double hz, double ticks) {
  if (!(std::isfinite(hz) && hz > 0 && std::isfinite(ticks) && ticks > 0)) return {};
  return "\x1b]" + std::to_string(kPageToneOsc) + ";tone;" + number(hz) + ";" + number(ticks) +
         "\x1b\\";
}

}  // namespace console
