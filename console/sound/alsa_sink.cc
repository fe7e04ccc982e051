// The PcmSink on an ALSA PCM device, opened non-blocking so that no call waits
// on a busy or stalled device for longer than the sink contract allows. This is
// the only file that sees ALSA's headers.
//
// The library itself is loaded on the first tone, not when the program starts:
// most sessions never sound a tone (a session over SSH never does), and many of
// them wait at once on a shared server, so its pages stay out of their memory.
// A machine without the library is a machine without sound.
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <mutex>

#include "console/sound/pcm_sink.h"

namespace console {

namespace {

// clang-format off
#define DRILL_ALSA_FUNCTIONS(X) \
  X(snd_lib_error_set_handler) \
  X(snd_pcm_open) \
  X(snd_pcm_close) \
  X(snd_pcm_set_params) \
  X(snd_pcm_get_params) \
  X(snd_pcm_writei) \
  X(snd_pcm_wait) \
  X(snd_pcm_recover) \
  X(snd_pcm_drop) \
  X(snd_pcm_prepare) \
  X(snd_pcm_state) \
  X(snd_pcm_start) \
  X(snd_pcm_sw_params_malloc) \
  X(snd_pcm_sw_params_free) \
  X(snd_pcm_sw_params_current) \
  X(snd_pcm_sw_params_set_start_threshold) \
  X(snd_pcm_sw_params)
// clang-format on

// The ALSA functions the sink calls, looked up in the loaded library.
struct Alsa {
#define DRILL_ALSA_POINTER(name) decltype(&::name) name = nullptr;
  DRILL_ALSA_FUNCTIONS(DRILL_ALSA_POINTER)
#undef DRILL_ALSA_POINTER
};

// The library, loaded once; null when it or one of its functions is missing.
const Alsa* alsa() {
  static const Alsa* loaded = []() -> const Alsa* {
    void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Alsa api;
    bool complete = true;
#define DRILL_ALSA_LOOKUP(name)                                            \
  api.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name)); \
  complete = complete && api.name != nullptr;
    DRILL_ALSA_FUNCTIONS(DRILL_ALSA_LOOKUP)
#undef DRILL_ALSA_LOOKUP
    return complete ? &api : nullptr;
  }();
  return loaded;
}

// ALSA prints its complaints on standard error unless told otherwise; the
// screen belongs to the drill, so they go nowhere.
extern "C" void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
  static std::once_flag once;
  std::call_once(once, [] { alsa()->snd_lib_error_set_handler(ignoreAlsaMessage); });
}

// Latency asked of the device: long enough for a loaded desktop, short enough
// that a click follows its key without a noticeable lag.
constexpr unsigned kLatencyMicroseconds = 50000;
// How long write() waits for room in the device's buffer.
constexpr int kWaitMilliseconds = 20;

class AlsaSink : public PcmSink {
 public:
  AlsaSink(snd_pcm_t* pcm, int rate) : pcm_(pcm), rate_(rate) {}
  ~AlsaSink() override { alsa()->snd_pcm_close(pcm_); }
  AlsaSink(const AlsaSink&) = delete;
  AlsaSink& operator=(const AlsaSink&) = delete;

  int rate() const override { return rate_; }

  long write(std::span<const std::int16_t> samples) override {
    const snd_pcm_sframes_t written = alsa()->snd_pcm_writei(pcm_, samples.data(), samples.size());
    if (written >= 0) return written;
    if (written == -EAGAIN) {
      alsa()->snd_pcm_wait(pcm_, kWaitMilliseconds);
      return 0;
    }
    // An underrun or a suspend: ALSA can bring the stream back.
    return alsa()->snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0 ? -1 : 0;
  }

  void drop() override {
    alsa()->snd_pcm_drop(pcm_);
    alsa()->snd_pcm_prepare(pcm_);
  }

  void finish() override {
    if (alsa()->snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) alsa()->snd_pcm_start(pcm_);
  }

 private:
  snd_pcm_t* pcm_;
  int rate_;
};

// Start as soon as one period is queued rather than when the buffer is full,
// so that a short click is heard at once.
void startEarly(snd_pcm_t* pcm) {
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_uframes_t period = 0;
  snd_pcm_sw_params_t* params = nullptr;
  if (alsa()->snd_pcm_get_params(pcm, &buffer, &period) < 0 ||
      alsa()->snd_pcm_sw_params_malloc(&params) < 0) {
    return;
  }
  if (alsa()->snd_pcm_sw_params_current(pcm, params) == 0 &&
      alsa()->snd_pcm_sw_params_set_start_threshold(pcm, params, period) == 0) {
    alsa()->snd_pcm_sw_params(pcm, params);
  }
  alsa()->snd_pcm_sw_params_free(params);
}

}  // namespace

bool alsaBuiltIn() {
  return true;
}

std::unique_ptr<PcmSink> openAlsaSink(const std::string& device, int rate) {
  if (!alsa()) return nullptr;
  silenceAlsa();
  snd_pcm_t* pcm = nullptr;
  if (rate <= 0 ||
      alsa()->snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  if (alsa()->snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                 static_cast<unsigned>(rate), 1, kLatencyMicroseconds) < 0) {
    alsa()->snd_pcm_close(pcm);
    return nullptr;
  }
  startEarly(pcm);
  return std::make_unique<AlsaSink>(pcm, rate);
}

}  // namespace console
