// Synthesis of the speaker's tones as 16-bit mono samples. A tone is a square
// wave that starts on its high half, with a short raised-cosine fade at both
// ends so that it starts and stops without a pop. Pure functions, no device.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace console {

// The PC clock ticks 18.2 times a second; tone lengths are given in ticks.
inline constexpr double kTicksPerSecond = 18.2;

// The longest tone synthesized; longer requests are cut to this length.
inline constexpr double kMaxToneSeconds = 10.0;

// True when a tone of `hz` lasting `ticks` clock ticks can sound at all: both
// are positive finite numbers.
inline bool canSound(double hz, double ticks) {
  return hz > 0 && ticks > 0 && std::isfinite(hz) && std::isfinite(ticks);
}

struct ToneShape {
  int sampleRate = 48000;      // samples per second
  double amplitude = 0.25;     // peak, as a fraction of full scale (0 to 1)
  double fadeSeconds = 0.002;  // length of each of the two ramps
};

// The samples of a square wave of `hz` lasting `ticks` clock ticks, that is
// round(ticks / 18.2 * sampleRate) samples (at most kMaxToneSeconds' worth).
// Every sample lies within amplitude * 32767. The first and last
// fadeSeconds * sampleRate samples ramp from 0 and back to 0; a tone shorter than
// two ramps ramps up over its first half and down over its second.
// Empty when `hz` or `ticks` is not a positive finite number, or when `hz` is at
// or above half the sample rate (no square wave of that pitch can be played).
std::vector<std::int16_t> squareWave(double hz, double ticks, const ToneShape& shape);

}  // namespace console
