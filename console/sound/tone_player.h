// Tones through the machine's sound system. A tone is a square wave of a given
// frequency lasting a given number of PC clock ticks (1/18.2 second each).
// Playing never blocks the caller; a new tone replaces one still sounding.
// Where no sound can reach the user, tones are silent.
#pragma once

#include <memory>

namespace console {

class TonePlayer {
 public:
  virtual ~TonePlayer() = default;
  // Starts the tone and returns at once.
  virtual void play(double hz, double ticks) = 0;
};

// The player on this machine's sound card (ALSA's default device when the
// build has ALSA; otherwise silence). Opening the device is deferred to the
// first tone. Whether a tone goes to the sound card is the sound route's
// choice (sound_route.h).
std::unique_ptr<TonePlayer> makeTonePlayer();

}  // namespace console
