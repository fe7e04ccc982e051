// Square-wave synthesis, checked by measuring the samples the way one would
// measure a recording: pitch from zero crossings, length, peak and the ramps.
#include "console/sound/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "console/sound/wave_measure.h"

namespace console {
namespace {

struct ToneCase {
  const char* name;
  double hz;
  double ticks;
  ToneShape shape;
  // Shown by GoogleTest (and in ctest's list) in place of the bytes.
  friend void PrintTo(const ToneCase& c, std::ostream* out) {
    *out << c.name << " (" << c.hz << " Hz, " << c.ticks << " ticks)";
  }
};

class SquareWaveTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SquareWaveTest, HasThePitchLengthPeakAndRampsAskedFor) {
  const ToneCase& c = GetParam();
  const std::vector<std::int16_t> samples = squareWave(c.hz, c.ticks, c.shape);
  const double rate = c.shape.sampleRate;
  const double peak = c.shape.amplitude * 32767;

  EXPECT_EQ(samples.size(), std::lround(c.ticks / kTicksPerSecond * rate));
  const WaveMeasure m = measureWave(samples);
  ASSERT_GE(m.crossings, 2) << "too short to measure its pitch";
  EXPECT_NEAR(m.halfPeriodSamples, rate / c.hz / 2, 1.0);
  EXPECT_LE(m.peak, std::lround(peak));
  EXPECT_GE(m.peak, std::lround(peak) - 1) << "never reaches full amplitude";

  // The ramps: silent at both ends, below full amplitude inside the ramp, full
  // amplitude right after it.
  const auto fade = static_cast<std::size_t>(std::lround(c.shape.fadeSeconds * rate));
  ASSERT_GT(samples.size(), 2 * fade);
  EXPECT_EQ(samples.front(), 0);
  EXPECT_EQ(samples.back(), 0);
  EXPECT_LT(std::abs(samples[fade - 1]), std::lround(peak));
  EXPECT_LT(std::abs(samples[samples.size() - fade]), std::lround(peak));
  EXPECT_EQ(std::abs(samples[fade]), std::lround(peak));
  EXPECT_EQ(std::abs(samples[samples.size() - 1 - fade]), std::lround(peak));
}

INSTANTIATE_TEST_SUITE_P(
    Tones, SquareWaveTest,
    ::testing::Values(ToneCase{"WrongAnswer", 50, 6, {}}, ToneCase{"Click", 100, 0.2, {}},
                      ToneCase{"HighPitchOddRate", 1000, 1, {44100, 0.5, 0.003}},
                      ToneCase{"FullScaleLongRamps", 440, 2, {8000, 1.0, 0.01}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SquareWave, IsEmptyForWhatCannotSound) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& [hz, ticks] : {std::pair{0.0, 6.0},
                                  {-50.0, 6.0},
                                  {50.0, 0.0},
                                  {50.0, -1.0},
                                  {nan, 6.0},
                                  {50.0, nan},
                                  {inf, 6.0},
                                  {50.0, inf},
                                  {24000.0, 6.0}}) {
    EXPECT_TRUE(squareWave(hz, ticks, {}).empty()) << hz << " Hz, " << ticks << " ticks";
  }
}

TEST(SquareWave, HugeLengthIsCut) {
  EXPECT_EQ(squareWave(50, 1e12, {}).size(), std::lround(kMaxToneSeconds * 48000));
}

TEST(SquareWave, ToneShorterThanTwoRampsStillRisesAndFalls) {
  // 0.05 ticks is 2.7 ms at 48 kHz: less than the two 2 ms ramps.
  const std::vector<std::int16_t> samples = squareWave(100, 0.05, {});
  ASSERT_EQ(samples.size(), 132u);
  EXPECT_EQ(samples.front(), 0);
  EXPECT_EQ(samples.back(), 0);
  EXPECT_GT(measureWave(samples).peak, 0.9 * 0.25 * 32767);
}

}  // namespace
}  // namespace console
