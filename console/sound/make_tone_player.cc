// The programs' tone player: ALSA's default device when the build has ALSA and
// the user sits at this machine; silence otherwise (no worker thread is started
// then). A session over SSH is silent: the machine's speaker is not the user's,
// and on a shared server it would sound in somebody else's room.
#include <cstdlib>

#include "console/sound/threaded_player.h"
#include "console/sound/tone_player.h"

namespace console {

namespace {

class SilentPlayer : public TonePlayer {
 public:
  void play(double, double) override {}
};

// True when the program's terminal is a remote login (the SSH server marks
// every session it starts).
bool remoteSession() {
  for (const char* name : {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<TonePlayer> makeTonePlayer() {
  if (!alsaBuiltIn() || remoteSession()) return std::make_unique<SilentPlayer>();
  return makeAlsaTonePlayer("default");
}

}  // namespace console
