// DRILL_SOUND's values, and the sequence that carries a tone to the page.
#include "console/sound/sound_route.h"

#include <gtest/gtest.h>

#include <limits>

namespace console {
namespace {

TEST(SoundRoute, EachSettingLocalAndRemote) {
  struct Case {
    const char* setting;
    SoundRoute local;
    SoundRoute remote;
  };
  const SoundRoute device{ToneRoute::device, true};
  const SoundRoute remoteDefault{ToneRoute::silence, true};
  // Unset and empty share a result because soundRouteFor turns a null setting into an empty
  // string; only rows that fall through to the default differ between local and remote.
  const Case cases[] = {
      {nullptr, device, remoteDefault},
      {"", device, remoteDefault},
      {"loud", device, remoteDefault},  // unknown: the default
      {"Page", device, remoteDefault},  // values are lower case
      {"device", device, device},       // asked for: the sound card even over SSH
      {"terminal", {ToneRoute::terminalBell, true}, {ToneRoute::terminalBell, true}},
      {"page", {ToneRoute::page, true}, {ToneRoute::page, true}},
      {"off", {ToneRoute::silence, false}, {ToneRoute::silence, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    EXPECT_EQ(soundRouteFor(c.setting, false), c.local);
    EXPECT_EQ(soundRouteFor(c.setting, true), c.remote);
  }
}

TEST(PageToneSequence, CarriesTheToneAsAnOscTheTerminalCanSkip) {
  // Whole numbers leave a zero fraction, so no decimal point is written.
  EXPECT_EQ(pageToneSequence(50, 6), "\x1b]7707;tone;50;6\x1b\\");
  EXPECT_EQ(pageToneSequence(100, 0.2), "\x1b]7707;tone;100;0.2\x1b\\");
  // 0.001 scales to 1000 millionths, which is padded to 001000 before its trailing zeros go;
  // without the padding it would read 0.1.
  EXPECT_EQ(pageToneSequence(440.5, 1e-3), "\x1b]7707;tone;440.5;0.001\x1b\\");
}

TEST(PageToneSequence, NothingForAToneThatWouldBeSilent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each row spoils one argument and keeps the other good, so a check on one cannot hide a gap in
  // the other. NaN already fails the greater-than-zero comparison; infinity passes it and is
  // stopped by the finite check.
  for (auto [hz, ticks] : {std::pair{0.0, 6.0},
                           {-50.0, 6.0},
                           {50.0, 0.0},
                           {50.0, -1.0},
                           {nan, 6.0},
                           {50.0, nan},
                           {inf, 6.0},
                           {50.0, inf}}) {
    EXPECT_EQ(pageToneSequence(hz, ticks), "") << hz << " Hz, " << ticks << " ticks";
  }
}

}  // namespace
}  // namespace console
