// Where the programs' sounds go, chosen by the environment variable
// DRILL_SOUND:
//
//   device    tones on this machine's sound card; the alert on the terminal
//   terminal  every tone and the alert as the terminal's bell
//   page      tones as a private sequence in the terminal's output, for a
//             page that plays them itself; the alert on the terminal
//   off       no sound at all
//
// Unset, empty or any other value: the sound card when the user sits at this
// machine, and over SSH no tones (the machine's speaker is not the user's) but
// the alert on the terminal.
#pragma once

#include <string>

namespace console {

enum class ToneRoute {
  device,        // the tone player on the sound card
  terminalBell,  // the terminal's bell
  page,          // pageToneSequence() in the terminal's output
  silence,       // nothing
};

struct SoundRoute {
  ToneRoute tones = ToneRoute::device;
  bool alert = true;  // the right answer's alert rings the terminal's bell
  friend bool operator==(const SoundRoute&, const SoundRoute&) = default;
};

// The route for DRILL_SOUND's value (nullptr when unset), with `remote` true
// when the session is a remote login.
SoundRoute soundRouteFor(const char* setting, bool remote);

// The route from this process's environment (DRILL_SOUND and the marks an SSH
// server sets).
SoundRoute soundRouteFromEnvironment();

// The private sequence that carries a tone to the page: an OSC numbered
// kPageToneOsc, "ESC ] 7707 ; tone ; HZ ; TICKS ESC \", the numbers in C
// notation. Empty for a tone synthesis would make silent (a frequency or
// length that is not a positive finite number).
inline constexpr int kPageToneOsc = 7707;
std::string pageToneSequence(double hz, double ticks);

}  // namespace console
