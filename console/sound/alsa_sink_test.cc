// One tone through ALSA itself, into a file: the test gives ALSA a configuration
// of its own whose only device writes what it is sent to a raw file and plays
// nothing, then measures the recording.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/sound/pcm_sink.h"
#include "console/sound/threaded_player.h"
#include "console/sound/wave_measure.h"

namespace console {
namespace {

namespace fs = std::filesystem;

class AlsaFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!alsaBuiltIn()) GTEST_SKIP() << "this build has no ALSA";
    dir_ = fs::temp_directory_path() / ("drill_sound_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    recording_ = dir_ / "tone.raw";
    const fs::path config = dir_ / "asound.conf";
    std::ofstream(config) << "pcm.recorder {\n"
                             "  type file\n"
                             "  slave.pcm { type null }\n"
                             "  file \""
                          << recording_.string()
                          << "\"\n"
                             "  format raw\n"
                             "}\n";
    // Read by ALSA on its first use in this process, in place of the system's files.
    ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::vector<std::int16_t> recorded() const {
    std::ifstream in(recording_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  fs::path dir_;
  fs::path recording_;
};

TEST_F(AlsaFileTest, WrongAnswerToneIsRecordedWithItsPitchAndLength) {
  {
    auto player = makeAlsaTonePlayer("recorder");
    player->play(50, 6);
    player->waitUntilIdle();
  }
  const WaveMeasure m = measureWave(recorded());
  // 6 ticks at 48 kHz; the first and last samples of the ramps are exactly 0.
  const std::size_t length = squareWave(50, 6, {}).size();
  EXPECT_NEAR(static_cast<double>(m.soundingSpan), static_cast<double>(length), 2.0);
  EXPECT_NEAR(48000 / (2 * m.halfPeriodSamples), 50.0, 0.5);
}

TEST_F(AlsaFileTest, MissingDeviceGivesNoSink) {
  EXPECT_EQ(openAlsaSink("no_such_device", 48000), nullptr);
}

}  // namespace
}  // namespace console
