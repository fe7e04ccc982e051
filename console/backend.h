// The seam between the drill programs and the platform. Everything that touches
// the outside world (terminal, keyboard, speaker, clock, files, starting a
// program, failing) is one of these few primitives; every rule that is only logic
// over them (print and cursor semantics, the field reader, number forms, the
// wording of failure reports) lives above the seam in Console, so the terminal
// build and the tests run the same code.
//
// The contract, from the caller's side:
// - Threads: one thread, the program's own, calls every member, one call at a
//   time. A back end may use threads of its own (the tone player does), but
//   none of them ever calls into the caller.
// - After present(screen) returns, `screen` is what the user sees (or will see
//   as soon as the terminal takes the bytes); the caller may change or drop its
//   screen at once, since the back end keeps its own copy. Nothing else changes
//   what is shown, except that the back end repaints the same screen after a
//   resize, a suspend or a too-small terminal.
// - pollKey() with kNoWakeUp returns only with a key, never "". With a wake-up
//   time it returns "" no earlier than that time (a poll at that moment misses
//   nothing) and no later than a moment after it; it never spins.
// - clock() reads in [0, 86400) and goes back to 0 at local midnight; it never
//   stops. A wake-up time is taken as the nearest moment with that reading, so
//   one worked out before midnight (it may then be 86400 or more) still holds
//   after it.
// - openFile() never blocks: it opens regular files only and refuses a
//   directory, FIFO, socket or device at once, with a reason. A source reads
//   sequentially and never blocks for longer than the file system takes.
// - startProgram() and fail() end this program: the first by replacing it (it
//   returns only when that cannot be done), the second with status 1.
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

  // Seconds since local midnight, with fractions: in [0, 86400).
  virtual double clock() = 0;

  // Opens the file `name` in the current directory for reading. On failure
  // returns null and sets `error` to a short reason ("No such file or directory").
  virtual std::unique_ptr<ByteSource> openFile(const std::string& name, std::string& error) = 0;

  // Replaces the running program by `name`, with the terminal handed over as
  // it is (test back ends throw instead). Returns only when `name` cannot be
  // started, with the terminal as it was and `error` set to a short reason
  // ("No such file or directory"); the caller then reports the failure.
  virtual void startProgram(const std::string& name, std::string& error) = 0;

  // Ends the program with `report` (one line: program, file, reason) after
  // restoring the terminal; exit status 1.
  [[noreturn]] virtual void fail(const std::string& report) = 0;
};

}  // namespace console
