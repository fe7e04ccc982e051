// The in-memory back end, beside the terminal one: the engine tests run the
// engine on it, and drillkit's preview runs the drill program on it. Files by name, a script
// of keys and clock advances, a clock that moves only when the script says so,
// faults on demand (a read error at a byte of a file, a program that cannot be
// started), and logs of what the engine did (tones, beeps, files opened, the
// program started, the failure reported). Starting a program, failing, and
// running out of script never return: each throws its own type, which the test
// catches.
//
// It keeps the caller's side of the Backend contract as the terminal does: a
// poll with no wake-up time returns only with a key, and a scripted wait stops
// at every wake-up time on the way, so the engine polls and redraws as often
// as on the terminal.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace console {

class MemoryBackend : public Backend {
 public:
  struct ProgramStarted {
    std::string name;
  };
  struct Failed {
    std::string report;
  };
  struct ScriptEnded {};

  struct Tone {
    double hz;
    double ticks;
    friend bool operator==(const Tone&, const Tone&) = default;
  };

  // --- set-up ---
  void create(const std::string& name, std::string contents) { files_[name] = std::move(contents); }
  // Files are handed to the reader this many bytes at a time.
  void setReadChunk(std::size_t bytes) { readChunk_ = bytes; }
  void setClock(double secondsSinceMidnight) { clock_ = secondsSinceMidnight; }

  // --- faults ---
  // Reading `name` hands out its first `byte` bytes, then fails with `reason`.
  void failReadAt(const std::string& name, std::size_t byte, std::string reason);
  // Starting `name` fails with `reason` (the program is not there, not
  // executable, ...).
  void failStart(const std::string& name, std::string reason);

  // --- the script, consumed as the engine polls ---
  // Keys by name (console::keys::byName): "A", "Enter", "Left", "Escape".
  MemoryBackend& press(std::initializer_list<std::string_view> names);
  // `seconds` pass with no key. A poll in that time returns "" at its wake-up
  // time; a poll with no wake-up time, or one that would wake later, lets all
  // of it pass and goes on with the next step. wait(0) is one poll that finds
  // no key.
  MemoryBackend& wait(double seconds);
  // Runs `check` when the script reaches it, before the next step.
  MemoryBackend& then(std::function<void()> check);
  bool scriptDone() const { return script_.empty(); }

  // --- logs ---
  std::vector<Tone> tones;
  int beeps = 0;
  std::vector<std::string> opened;
  std::optional<std::string> started;
  std::optional<std::string> failure;
  int presents = 0;
  int polls = 0;
  std::vector<double> wakeUps;  // the wake-up time each poll was given

  // --- Backend ---
  void present(const Screen&) override { ++presents; }
  std::string pollKey(double wakeAt) override;
  void tone(double hz, double ticks) override { tones.push_back({hz, ticks}); }
  void beep() override { ++beeps; }
  double clock() override { return clock_; }
  std::unique_ptr<ByteSource> openFile(const std::string& name, std::string& error) override;
  void startProgram(const std::string& name, std::string& error) override;
  [[noreturn]] void fail(const std::string& report) override;

 private:
  struct Step {
    std::string key;
    double advance = 0;
    std::function<void()> check;
  };
  struct ReadFault {
    std::size_t byte;
    std::string reason;
  };

  void advanceClock(double seconds);

  std::map<std::string, std::string> files_;
  std::map<std::string, ReadFault> readFaults_;
  std::map<std::string, std::string> startFaults_;
  std::deque<Step> script_;
  std::size_t readChunk_ = 4096;
  double clock_ = 10 * 3600;  // 10:00:00
};

}  // namespace console
