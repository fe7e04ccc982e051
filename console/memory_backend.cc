/*
 * Plays a queue of scripted steps as keyboard and clock, and serves files from strings. Each
 * pollKey() call runs the checks at the front of the queue, then uses up one key or wait step. A
 * program start or a failure is recorded and then thrown, so control returns to the code driving
 * the script.
 */
#include "console/memory_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "console/keys.h"

namespace console {
namespace {

class StringSource : public ByteSource {
 public:
  StringSource(std::string data, std::size_t chunk) : data_(std::move(data)), chunk_(chunk) {}
  // Five bytes in chunks of two come as 2, 2 and 1, then as empty views. A view points into data_,
  // so it must not outlive the source.
  std::string_view next(std::string&) override {
    std::string_view rest = std::string_view(data_).substr(pos_, chunk_);
    pos_ += rest.size();
    return rest;
  }

 private:
  std::string data_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

}  // namespace

MemoryBackend& MemoryBackend::press(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    std::optional<std::string> key = keys::byName(name);
    if (!key) throw std::invalid_argument("unknown key name: " + std::string(name));
    script_.push_back({*key, 0, nullptr});
  }
  return *this;
}

MemoryBackend& MemoryBackend::pressRaw(std::string key) {
  script_.push_back({std::move(key), 0, nullptr});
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

std::string MemoryBackend::pollKey(double wakeAt) {
  ++polls;
  wakeUps.push_back(wakeAt);
  while (!script_.empty() && script_.front().check) {
    // Taken off the queue before it runs, so a check that throws is not repeated by the next poll.
    std::function<void()> check = std::move(script_.front().check);
    script_.pop_front();
    check();
  }
  if (script_.empty()) throw ScriptEnded{};
  Step step = std::move(script_.front());
  script_.pop_front();
  if (step.key.empty()) {
    // Wraps at midnight: 86390 plus 20 gives 10.
    clock_ = std::fmod(clock_ + step.advance, 86400.0);
    return "";
  }
  return step.key;
}

std::unique_ptr<ByteSource> MemoryBackend::openFile(const std::string& name, std::string& error) {
  opened.push_back(name);
  auto found = files_.find(name);
  if (found == files_.end()) {
    error = "No such file or directory";
    return nullptr;
  }
  return std::make_unique<StringSource>(found->second, readChunk_);
}

void MemoryBackend::startProgram(const std::string& name) {
  started = name;
  throw ProgramStarted{name};
}

void MemoryBackend::fail(const std::string& report) {
  failure = report;
  throw Failed{report};
}

}  // namespace console
