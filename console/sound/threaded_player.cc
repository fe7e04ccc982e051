// The threaded tone player: see threaded_player.h. One request slot holds the
// latest tone asked for; the worker takes it, drops whatever the sink still
// plays, and writes the new tone in small chunks, looking at the slot between
// chunks so that a newer tone (or the end) cuts the current one short.
#include "console/sound/threaded_player.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace console {

namespace {

struct Request {
  double hz;
  double ticks;
};

// Samples written per sink call: 10 ms at 48 kHz, so a newer tone waits no longer.
constexpr std::size_t kChunk = 480;
// Silence after each tone, so a device that runs dry never replays stale samples.
constexpr double kTailSeconds = 0.04;
// A sink that takes nothing for this long is treated as broken.
constexpr auto kStallLimit = std::chrono::seconds(2);
// How long the destructor waits for the worker before leaving it to the process.
constexpr auto kJoinLimit = std::chrono::seconds(1);

}  // namespace

struct ThreadedTonePlayer::Shared {
  std::mutex mutex;
  std::condition_variable wake;  // the worker waits here for a request or the end
  std::condition_variable idle;  // waitUntilIdle and the destructor wait here
  std::optional<Request> pending;
  bool busy = false;   // the worker is handling a request
  bool stop = false;   // the player is going away
  bool ended = false;  // the worker has closed the sink and is about to return

  bool interrupted() {
    std::lock_guard lock(mutex);
    return stop || pending.has_value();
  }
};

namespace {

// Plays one tone; returns false when the sink is broken.
bool playOne(PcmSink& sink, const Request& request, const ToneShape& shape,
             ThreadedTonePlayer::Shared& shared) {
  std::vector<std::int16_t> samples = squareWave(request.hz, request.ticks, shape);
  sink.drop();
  if (samples.empty()) return true;
  samples.resize(samples.size() + static_cast<std::size_t>(kTailSeconds * shape.sampleRate), 0);

  std::span<const std::int16_t> rest(samples);
  auto lastProgress = std::chrono::steady_clock::now();
  while (!rest.empty()) {
    if (shared.interrupted()) return true;
    const long taken = sink.write(rest.first(std::min(rest.size(), kChunk)));
    if (taken < 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (taken > 0) {
      rest = rest.subspan(std::min(static_cast<std::size_t>(taken), rest.size()));
      lastProgress = now;
    } else if (now - lastProgress > kStallLimit) {
      return false;
    }
  }
  sink.finish();
  return true;
}

void runWorker(std::shared_ptr<ThreadedTonePlayer::Shared> shared, SinkFactory openSink,
               ToneShape shape) {
  std::unique_ptr<PcmSink> sink;
  bool opened = false;
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->wake.wait(lock, [&] { return shared->stop || shared->pending.has_value(); });
    if (shared->stop) break;
    const Request request = *shared->pending;
    shared->pending.reset();
    shared->busy = true;
    lock.unlock();

    if (!opened) {
      opened = true;
      if (openSink) sink = openSink();
      if (sink) shape.sampleRate = sink->rate();
    }
    if (sink && !playOne(*sink, request, shape, *shared)) sink.reset();

    lock.lock();
    shared->busy = false;
    shared->idle.notify_all();
  }
  lock.unlock();
  if (sink) sink->drop();
  sink.reset();
  lock.lock();
  shared->ended = true;
  shared->idle.notify_all();
}

}  // namespace

ThreadedTonePlayer::ThreadedTonePlayer(SinkFactory openSink, ToneShape shape)
    : shared_(std::make_shared<Shared>()) {
  // The worker takes no signals: they stay with the threads that handle them.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  worker_ = std::thread(runWorker, shared_, std::move(openSink), shape);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ThreadedTonePlayer::~ThreadedTonePlayer() {
  std::unique_lock lock(shared_->mutex);
  shared_->stop = true;
  shared_->wake.notify_all();
  const bool ended = shared_->idle.wait_for(lock, kJoinLimit, [&] { return shared_->ended; });
  lock.unlock();
  if (ended) {
    worker_.join();
  } else {
    worker_.detach();
  }
}

void ThreadedTonePlayer::play(double hz, double ticks) {
  std::lock_guard lock(shared_->mutex);
  shared_->pending = Request{hz, ticks};
  shared_->wake.notify_all();
}

void ThreadedTonePlayer::waitUntilIdle() {
  std::unique_lock lock(shared_->mutex);
  shared_->idle.wait(lock, [&] { return !shared_->busy && !shared_->pending.has_value(); });
}

std::unique_ptr<ThreadedTonePlayer> makeAlsaTonePlayer(const std::string& device) {
  return std::make_unique<ThreadedTonePlayer>(
      [device] { return openAlsaSink(device, ToneShape{}.sampleRate); });
}

}  // namespace console
