// A tone player that synthesizes each tone and hands it to a PcmSink on its own
// worker thread, so play() returns at once. The sink is opened by the worker on
// the first tone; when that fails every tone is silent from then on.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "console/sound/pcm_sink.h"
#include "console/sound/square_wave.h"
#include "console/sound/tone_player.h"

namespace console {

class ThreadedTonePlayer : public TonePlayer {
 public:
  // `openSink` is called at most once, on the worker thread, for the first tone.
  // The sink's own rate replaces shape.sampleRate.
  explicit ThreadedTonePlayer(SinkFactory openSink, ToneShape shape = {});

  // Stops any tone at once and ends the worker. Waits for it only briefly: a
  // worker stuck inside the device is left to end with the process.
  ~ThreadedTonePlayer() override;

  ThreadedTonePlayer(const ThreadedTonePlayer&) = delete;
  ThreadedTonePlayer& operator=(const ThreadedTonePlayer&) = delete;

  // Returns at once. A tone still being handed to the sink is cut short: the
  // sink is dropped and the new tone starts in its place.
  void play(double hz, double ticks) override;

  // Waits until every tone asked for has been handed to the sink in full (or
  // found silent). The last one may still be sounding. For tests and tools.
  void waitUntilIdle();

  struct Shared;  // state the worker shares with the player

 private:
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

// A threaded player on ALSA's PCM device `device`; the programs use "default".
std::unique_ptr<ThreadedTonePlayer> makeAlsaTonePlayer(const std::string& device);

}  // namespace console
