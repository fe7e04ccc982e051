/*
 * Plays the console's back end from memory. A queue of scripted keys, waits and checks feeds
 * pollKey, which moves a simulated clock through the waits instead of sleeping. Files are served
 * in chunks from stored strings, with read and start faults planted by name beforehand. Program
 * start and failure leave by exception, so control comes back to the caller's handler.
 */
#include "console/memory/memory_backend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "console/keys.h"

namespace console {
namespace {

constexpr double kDay = 24 * 60 * 60;

class StringSource : public ByteSource {
 public:
  StringSource(std::string data, std::size_t chunk, std::size_t faultAt, std::string reason)
      : data_(std::move(data)), chunk_(chunk), faultAt_(faultAt), reason_(std::move(reason)) {}
  std::string_view next(std::string& error) override {
    // Bytes before the fault are still delivered: with a fault at 3 and chunks of 2, the calls
    // give 2 bytes, 1 byte, then the error. Without a fault, the end gives an empty view and
    // leaves `error` alone.
    std::size_t end = std::min(data_.size(), faultAt_);
    if (pos_ >= end && faultAt_ <= data_.size()) {
      error = reason_;
      return {};
    }
    std::string_view rest = std::string_view(data_).substr(pos_, std::min(chunk_, end - pos_));
    pos_ += rest.size();
    return rest;
  }

 private:
  std::string data_;
  std::size_t chunk_;
  std::size_t faultAt_;  // past the end: no fault
  std::string reason_;
  std::size_t pos_ = 0;
};

// How far ahead of the clock reading `now` the wake-up time `wakeAt` lies,
// taken as the nearest moment with that reading: a wake-up time worked out
// before midnight still holds after it.
double distance(double wakeAt, double now) {
  // The result runs from -43200 up to just below 43200; 0 or less means the moment has come. With
  // the clock at 86399 and a wake-up at 1, fmod gives -86398 and adding a day gives 2.
  double ahead = std::fmod(wakeAt - now, kDay);
  if (ahead >= kDay / 2) ahead -= kDay;
  if (ahead < -kDay / 2) ahead += kDay;
  return ahead;
}

}  // namespace

void MemoryBackend::failReadAt(const std::string& name, std::size_t byte, std::string reason) {
  readFaults_[name] = {byte, std::move(reason)};
}

void MemoryBackend::failStart(const std::string& name, std::string reason) {
  startFaults_[name] = std::move(reason);
}

MemoryBackend& MemoryBackend::press(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    std::optional<std::string> key = keys::byName(name);
    if (!key) throw std::invalid_argument("unknown key name: " + std::string(name));
    // Names ahead of an unknown one are already queued when the exception is thrown.
    script_.push_back({*key, 0, nullptr});
  }
  return *this;
}

MemoryBackend& MemoryBackend::wait(double seconds) {
  script_.push_back({"", seconds, nullptr});
  return *this;
}

MemoryBackend& MemoryBackend::then(std::function<void()> check) {
  script_.push_back({"", 0, std::move(check)});
  return *this;
}

void MemoryBackend::advanceClock(double seconds) {
  clock_ = std::fmod(clock_ + seconds, kDay);
}

std::string MemoryBackend::pollKey(double wakeAt) {
  ++polls;
  wakeUps.push_back(wakeAt);
  for (;;) {
    // An exhausted script throws even when a wake-up time is given, so a program that keeps
    // polling cannot loop forever.
    if (script_.empty()) throw ScriptEnded{};
    Step& step = script_.front();
    if (step.check) {
      // Moved out first because pop_front destroys the step. With the step gone before the call, a
      // check that throws is not run again.
      std::function<void()> check = std::move(step.check);
      script_.pop_front();
      check();
      continue;
    }
    if (!step.key.empty()) {
      std::string key = std::move(step.key);
      script_.pop_front();
      return key;
    }
    // A stretch of time with no key.
    if (wakeAt != kNoWakeUp) {
      double ahead = distance(wakeAt, clock_);
      if (ahead <= 0) {  // no wait: the poll finds no key at once
        // A wait with time left stays queued, since no time passes in this poll.
        if (step.advance <= 0) script_.pop_front();
        return "";
      }
      // With a wait of 5 seconds and a wake-up 2 ahead, the clock moves 2, the step keeps 3 for
      // later polls, and no key is returned.
      if (step.advance >= ahead) {
        advanceClock(ahead);
        step.advance -= ahead;
        if (step.advance <= 0) script_.pop_front();
        return "";
      }
    }
    // The wait ends before the wake-up, or there is none: all of it passes and the loop takes the
    // next step, measuring the distance afresh.
    advanceClock(step.advance);
    script_.pop_front();
  }
}

std::unique_ptr<ByteSource> MemoryBackend::openFile(const std::string& name, std::string& error) {
  opened.push_back(name);
  auto found = files_.find(name);
  if (found == files_.end()) {
    error = "No such file or directory";
    return nullptr;
  }
  auto fault = readFaults_.find(name);
  if (fault == readFaults_.end()) {
    // One past the size means no fault; a fault at exactly the size strikes after the last byte.
    return std::make_unique<StringSource>(found->second, readChunk_, found->second.size() + 1, "");
  }
  return std::make_unique<StringSource>(found->second, readChunk_, fault->second.byte,
                                        fault->second.reason);
}

void MemoryBackend::startProgram(const std::string& name, std::string& error) {
  auto fault = startFaults_.find(name);
  if (fault != startFaults_.end()) {
    // Returning with `error` set is how Console::startProgram learns of the failure.
    error = fault->second;
    return;
  }
  started = name;
  throw ProgramStarted{name};
}

void MemoryBackend::fail(const std::string& report) {
  failure = report;
  throw Failed{report};
}

}  // namespace console
