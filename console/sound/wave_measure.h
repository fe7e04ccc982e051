// Measurements of recorded or synthesized samples, for the sound tests: the
// pitch from the spacing of zero crossings, the sounding span and the peak.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

namespace console {

struct WaveMeasure {
  int crossings = 0;              // sign changes between nonzero samples
  double halfPeriodSamples = 0;   // mean distance between crossings
  std::size_t firstSounding = 0;  // index of the first nonzero sample
  std::size_t soundingSpan = 0;   // from the first to the last nonzero sample
  int peak = 0;                   // largest magnitude
};

inline WaveMeasure measureWave(std::span<const std::int16_t> samples) {
  WaveMeasure m;
  std::size_t firstCrossing = 0;
  std::size_t lastCrossing = 0;
  std::size_t last = 0;
  bool sounding = false;
  int sign = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int s = samples[i];
    m.peak = std::max(m.peak, std::abs(s));
    if (s == 0) continue;
    if (!sounding) m.firstSounding = i;
    sounding = true;
    last = i;
    const int now = s > 0 ? 1 : -1;
    if (sign != 0 && now != sign) {
      if (m.crossings == 0) firstCrossing = i;
      lastCrossing = i;
      ++m.crossings;
    }
    sign = now;
  }
  if (sounding) m.soundingSpan = last - m.firstSounding + 1;
  if (m.crossings >= 2) {
    m.halfPeriodSamples =
        static_cast<double>(lastCrossing - firstCrossing) / static_cast<double>(m.crossings - 1);
  }
  return m;
}

}  // namespace console
