// The programs' tone player on the sound card: ALSA's default device when the
// build has ALSA; silence otherwise (no worker thread is started then). Whether
// tones go to the sound card at all is the sound route's choice
// (sound_route.h).
#include "console/sound/threaded_player.h"
#include "console/sound/tone_player.h"

namespace console {

namespace {

class SilentPlayer : public TonePlayer {
 public:
  void play(double, double) override {}
};

}  // namespace

std::unique_ptr<TonePlayer> makeTonePlayer() {
  if (!alsaBuiltIn()) return std::make_unique<SilentPlayer>();
  return makeAlsaTonePlayer("default");
}

}  // namespace console
