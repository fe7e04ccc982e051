// Placeholder until the sound back end lands: every tone is silent.
#include "console/sound/tone_player.h"

namespace console {
namespace {

class SilentPlayer : public TonePlayer {
 public:
  void play(double, double) override {}
};

}  // namespace

std::unique_ptr<TonePlayer> makeTonePlayer() { return std::make_unique<SilentPlayer>(); }

}  // namespace console
