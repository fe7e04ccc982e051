// The programs' tone player: ALSA's default device when the build has ALSA,
// silence otherwise (no worker thread is started for a build that cannot sound).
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
