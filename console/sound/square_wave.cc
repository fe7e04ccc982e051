// Square-wave synthesis: see square_wave.h.
#include "console/sound/square_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace console {

std::vector<std::int16_t> squareWave(double hz, double ticks, const ToneShape& shape) {
  const double rate = shape.sampleRate;
  if (!canSound(hz, ticks) || !(rate > 0) || hz >= rate / 2) {
    return {};
  }
  // The cap comes before the sample count, so 1e12 ticks at 48 kHz allocates 480000 samples rather
  // than quadrillions.
  const double seconds = std::min(ticks / kTicksPerSecond, kMaxToneSeconds);
  const auto count = static_cast<std::size_t>(std::lround(seconds * rate));
  const double peak = std::clamp(shape.amplitude, 0.0, 1.0) * 32767.0;
  // Half the count as a ceiling keeps the ramps from overlapping: 0.05 ticks at 48 kHz is 132
  // samples, so the 96-sample ramp shrinks to 66.
  const std::size_t fade = std::min(
      static_cast<std::size_t>(std::lround(std::max(shape.fadeSeconds, 0.0) * rate)), count / 2);

  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Phase in whole periods; the first half of each period is high.
    const double phase = static_cast<double>(i) * hz / rate;
    double level = phase - std::floor(phase) < 0.5 ? peak : -peak;
    // Both end samples give 0 here and so a factor of 0; with no fade the branch is never entered,
    // so nothing divides by zero.
    const std::size_t fromEdge = std::min(i, count - 1 - i);
    if (fromEdge < fade) {
      level *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(fromEdge) /
                                    static_cast<double>(fade));
    }
    samples[i] = static_cast<std::int16_t>(std::lround(level));
  }
  return samples;
}

}  // namespace console
