// The PcmSink of a build without ALSA: there is none, so every tone is silent.
#include "console/sound/pcm_sink.h"

namespace console {

bool alsaBuiltIn() {
  return false;
}

std::unique_ptr<PcmSink> openAlsaSink(const std::string&, int) {
  return nullptr;
}

}  // namespace console
