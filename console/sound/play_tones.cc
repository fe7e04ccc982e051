// Plays the drill's two tones through ALSA so they can be checked by ear: the
// wrong-answer tone (50 Hz, 6 ticks), then the refused-key click (100 Hz,
// 0.2 ticks) three times, then the click repeated fast, each replacing the last.
// Usage: play_tones [alsa-device]   (the device defaults to "default")
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "console/sound/pcm_sink.h"
#include "console/sound/threaded_player.h"

int main(int argc, char** argv) {
  using namespace std::chrono_literals;
  const std::string device = argc > 1 ? argv[1] : "default";
  if (!console::alsaBuiltIn()) {
    std::puts("This build has no ALSA: tones are silent.");
    return 1;
  }
  if (!console::openAlsaSink(device, 48000)) {
    std::printf("ALSA device \"%s\" cannot be opened: tones are silent.\n", device.c_str());
    return 1;
  }
  auto player = console::makeAlsaTonePlayer(device);
  std::puts("Wrong answer: 50 Hz for 6 ticks");
  player->play(50, 6);
  std::this_thread::sleep_for(1s);
  std::puts("Refused key: 100 Hz for 0.2 ticks, three times");
  for (int i = 0; i < 3; ++i) {
    player->play(100, 0.2);
    std::this_thread::sleep_for(500ms);
  }
  std::puts("Wrong answer cut short by clicks held down");
  player->play(50, 6);
  std::this_thread::sleep_for(100ms);
  for (int i = 0; i < 10; ++i) {
    player->play(100, 0.2);
    std::this_thread::sleep_for(60ms);
  }
  std::this_thread::sleep_for(500ms);
  return 0;
}
