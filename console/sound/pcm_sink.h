// Where the tone player's samples go: a small interface over the sound device,
// so the player's timing rules can be tested with a fake and the device code
// stays in one file. All calls come from the player's worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace console {

class PcmSink {
 public:
  virtual ~PcmSink() = default;

  // Samples per second the sink plays (16-bit mono).
  virtual int rate() const = 0;

  // Queues as many leading samples of `samples` as fit, waiting a short while
  // (a few tens of milliseconds at most) for room. Returns how many were queued,
  // possibly 0, or a negative number when the device is broken for good.
  virtual long write(std::span<const std::int16_t> samples) = 0;

  // Discards everything queued and silences the device at once; the sink then
  // takes new samples.
  virtual void drop() = 0;

  // Makes sure everything queued plays out, even when it is less than the
  // device waits for before it starts. Does not wait for the end.
  virtual void finish() = 0;
};

// Opens a sink; null when no sound can be played.
using SinkFactory = std::function<std::unique_ptr<PcmSink>()>;

// Whether this build can play through ALSA.
bool alsaBuiltIn();

// Opens ALSA's PCM device `device` ("default" in the programs) for 16-bit mono
// playback at `rate` samples per second, without blocking when the device is
// busy. Null when the build has no ALSA or the device cannot be opened. ALSA's
// own messages are silenced before its first call, so none reach the screen.
std::unique_ptr<PcmSink> openAlsaSink(const std::string& device, int rate);

}  // namespace console
