// The threaded player's rules, with a fake sink in place of the device: play()
// never waits, a new tone cuts the one being played short, the sink is opened
// once, late and off the caller's thread, and a sink that cannot be opened
// leaves every tone silent without being asked again.
#include "console/sound/threaded_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace console {
namespace {

// What the player did to its sink, in order.
struct SinkLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;               // "write", "drop", "finish"
  std::vector<std::vector<std::int16_t>> tones;  // samples written after each drop
  bool holdFirstWrite = false;                   // the first write waits until released
  bool writing = false;                          // a held write has begun
  bool released = false;

  void record(std::string event) {
    events.push_back(std::move(event));
    changed.notify_all();
  }
};

class FakeSink : public PcmSink {
 public:
  explicit FakeSink(std::shared_ptr<SinkLog> log) : log_(*log), keep_(std::move(log)) {}
  int rate() const override { return 8000; }

  long write(std::span<const std::int16_t> samples) override {
    std::unique_lock lock(log_.mutex);
    if (log_.holdFirstWrite) {
      log_.holdFirstWrite = false;
      log_.writing = true;
      log_.changed.notify_all();
      log_.changed.wait(lock, [&] { return log_.released; });
    }
    // Takes at most 100 samples a call, like a device with a small buffer.
    const std::size_t taken = std::min<std::size_t>(samples.size(), 100);
    log_.tones.back().insert(log_.tones.back().end(), samples.begin(), samples.begin() + taken);
    log_.record("write");
    return static_cast<long>(taken);
  }

  void drop() override {
    std::lock_guard lock(log_.mutex);
    log_.tones.emplace_back();
    log_.record("drop");
  }

  void finish() override {
    std::lock_guard lock(log_.mutex);
    log_.record("finish");
  }

 private:
  SinkLog& log_;
  std::shared_ptr<SinkLog> keep_;  // a worker left behind may outlive the test
};

constexpr ToneShape kShape{8000, 0.25, 0.002};

std::vector<std::int16_t> withoutTrailingSilence(std::vector<std::int16_t> samples) {
  while (!samples.empty() && samples.back() == 0) samples.pop_back();
  return samples;
}

TEST(ThreadedTonePlayer, NewToneCutsThePlayingOneShortAndPlaysInFull) {
  auto shared = std::make_shared<SinkLog>();
  SinkLog& log = *shared;
  log.holdFirstWrite = true;
  ThreadedTonePlayer player([&] { return std::make_unique<FakeSink>(shared); }, kShape);

  player.play(50, 6);
  {
    std::unique_lock lock(log.mutex);
    log.changed.wait(lock, [&] { return log.writing; });
  }
  // The worker is stuck inside the device; asking for a tone must not wait.
  player.play(100, 0.2);
  {
    std::lock_guard lock(log.mutex);
    log.released = true;
    log.changed.notify_all();
  }
  player.waitUntilIdle();

  std::lock_guard lock(log.mutex);
  ASSERT_EQ(log.tones.size(), 2u) << "one drop before each tone";
  EXPECT_EQ(log.tones[0].size(), 100u) << "the first tone stops after the write in progress";
  EXPECT_EQ(withoutTrailingSilence(log.tones[1]),
            withoutTrailingSilence(squareWave(100, 0.2, kShape)));
  EXPECT_GT(log.tones[1].size(), squareWave(100, 0.2, kShape).size()) << "silence follows";
  EXPECT_EQ(log.events.back(), "finish");
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "finish"), 1);
}

TEST(ThreadedTonePlayer, OpensTheSinkOnceOnTheFirstToneOffTheCallersThread) {
  auto shared = std::make_shared<SinkLog>();
  SinkLog& log = *shared;
  int opens = 0;
  std::thread::id openedOn;
  ThreadedTonePlayer player(
      [&] {
        ++opens;
        openedOn = std::this_thread::get_id();
        return std::make_unique<FakeSink>(shared);
      },
      kShape);
  player.waitUntilIdle();
  EXPECT_EQ(opens, 0);

  for (int i = 0; i < 3; ++i) {
    player.play(100, 0.2);
    player.waitUntilIdle();
  }
  EXPECT_EQ(opens, 1);
  EXPECT_NE(openedOn, std::this_thread::get_id());
  std::lock_guard lock(log.mutex);
  EXPECT_EQ(log.tones.size(), 3u);
}

TEST(ThreadedTonePlayer, SinkThatCannotOpenIsNotAskedAgain) {
  int opens = 0;
  ThreadedTonePlayer player(
      [&]() -> std::unique_ptr<PcmSink> {
        ++opens;
        return nullptr;
      },
      kShape);
  for (int i = 0; i < 3; ++i) {
    player.play(50, 6);
    player.waitUntilIdle();
  }
  EXPECT_EQ(opens, 1);
}

// A sink that fails for good is given up: later tones are silent.
class BrokenSink : public PcmSink {
 public:
  explicit BrokenSink(int& writes) : writes_(writes) {}
  int rate() const override { return 8000; }
  long write(std::span<const std::int16_t>) override {
    ++writes_;
    return -1;
  }
  void drop() override {}
  void finish() override {}

 private:
  int& writes_;
};

TEST(ThreadedTonePlayer, BrokenSinkSilencesLaterTones) {
  int writes = 0;
  ThreadedTonePlayer player([&] { return std::make_unique<BrokenSink>(writes); }, kShape);
  for (int i = 0; i < 3; ++i) {
    player.play(50, 6);
    player.waitUntilIdle();
  }
  EXPECT_EQ(writes, 1);
}

TEST(ThreadedTonePlayer, DestroyingWhileAToneIsHeldInTheDeviceReturns) {
  auto shared = std::make_shared<SinkLog>();
  SinkLog& log = *shared;
  log.holdFirstWrite = true;
  auto player = std::make_unique<ThreadedTonePlayer>(
      [&] { return std::make_unique<FakeSink>(shared); }, kShape);
  player->play(50, 6);
  {
    std::unique_lock lock(log.mutex);
    log.changed.wait(lock, [&] { return log.writing; });
  }
  // The worker cannot finish in time: the destructor gives up waiting for it
  // and leaves it behind, and the worker ends on its own once the device lets
  // go. The bound is far above the destructor's own limit, and the device is
  // let go either way, so a destructor that waits for the worker fails here
  // rather than hanging.
  auto destroyed = std::async(std::launch::async, [&] { player.reset(); });
  EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the destructor waited for a worker held in the device";
  {
    std::lock_guard lock(log.mutex);
    EXPECT_TRUE(log.writing);
    log.released = true;
    log.changed.notify_all();
  }
  destroyed.get();
}

// A sink that never lets go of its first write, like a hung sound server.
class StuckSink : public PcmSink {
 public:
  explicit StuckSink(std::promise<void>& writing) : writing_(writing) {}
  int rate() const override { return 8000; }
  long write(std::span<const std::int16_t>) override {
    writing_.set_value();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  void drop() override {}
  void finish() override {}

 private:
  std::promise<void>& writing_;
};

// The programs leave by exit() with the player destroyed among the statics, or
// never destroyed at all; neither may hang or crash while a tone plays.
void exitWhileStuck(bool destroyAtExit) {
  static std::promise<void> writing;
  static std::unique_ptr<ThreadedTonePlayer> destroyed;
  auto player = std::make_unique<ThreadedTonePlayer>(
      [] { return std::make_unique<StuckSink>(writing); }, kShape);
  player->play(50, 6);
  writing.get_future().wait();
  if (destroyAtExit) {
    destroyed = std::move(player);
  } else {
    player.release();
  }
  std::exit(7);
}

TEST(ThreadedTonePlayerDeathTest, ExitWhileAToneIsStuckInTheDeviceEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWhileStuck(true), ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(exitWhileStuck(false), ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace console
