// The seam between the drill programs and the platform. Everything that touches
// the outside world (terminal, keyboard, speaker, clock, files, starting a
// program, failing) is one of these few primitives; every rule that is only logic
// over them (print and cursor semantics, the field reader, number forms) lives
// above the seam in Console, so the terminal build and the tests run the same code.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

// A file opened for sequential reading.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next bytes of the file, in the source's own memory: valid until the
  // next call. Empty at the end of the file. On a read error sets `error` to a
  // short reason and returns empty. (Handing out its own bytes spares the
  // reader a copy of every file it reads.)
  virtual std::string_view next(std::string& error) = 0;
};

// A wait with no time limit: see Backend::pollKey.
inline constexpr double kNoWakeUp = -1.0;

class Backend {
 public:
  virtual ~Backend() = default;

  // Makes `screen` what the user sees. Called before every key poll; sends only
  // what changed since the last call.
  virtual void present(const Screen& screen) = 0;

  // Returns the next key: "" when none came, one character for an ordinary key,
  // or a character of code 0 followed by the PC scan code for an extended key.
  // When no key is pending it waits, without using the processor, for a key or
  // until the clock reads `wakeAt`, whichever comes first; `wakeAt` at or before
  // the present clock reading means no wait, kNoWakeUp means wait for a key.
  virtual std::string pollKey(double wakeAt) = 0;

  // Sounds a tone of `hz` for `ticks` clock ticks of 1/18.2 second. Never blocks;
  // a new tone replaces one still sounding. May be silent.
  virtual void tone(double hz, double ticks) = 0;

  // The console's alert sound.
  virtual void beep() = 0;

  // Seconds since local midnight, with fractions.
  virtual double clock() = 0;

  // Opens the file `name` in the current directory for reading. On failure
  // returns null and sets `error` to a short reason ("No such file or directory").
  virtual std::unique_ptr<ByteSource> openFile(const std::string& name, std::string& error) = 0;

  // Replaces the running program by `name`. Returns only by throwing (test
  // back ends); the terminal back end restores the terminal first, and reports
  // through fail() when the program cannot be started.
  [[noreturn]] virtual void startProgram(const std::string& name) = 0;

  // Ends the program with `report` (one line: program, file, reason) after
  // restoring the terminal; exit status 1.
  [[noreturn]] virtual void fail(const std::string& report) = 0;
};

}  // namespace console
