// The terminal back end's signals. The handlers note which signal came and wake
// the waiting loop through a pipe; the loop takes every pending signal at once
// and handles the batch in one go (so a thousand resizes cost one repaint).
//
// Two things are done in the handlers themselves, with async-signal-safe calls
// only, because the main flow cannot do them: a signal that ends the program
// while the main flow is inside a write to the terminal (a stalled terminal
// would keep it there), and a fault (SIGSEGV, SIGABRT, ...) that the program
// cannot come back from. Both restore what can be restored without blocking
// (the tty modes, and the terminal's exit sequence if it can be written at
// once) before the program ends.
//
// No curses here: this part is tested on its own.
#pragma once

#include <termios.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/backend.h"

namespace console::terminal::signals {

enum class Kind {
  none,       // left at its default
  terminate,  // INT, TERM: end with status 128 + number
  hangUp,     // HUP: end with status 129
  fatal,      // any other signal whose default ends the process: end by it
  fault,      // SEGV, BUS, ILL, FPE, ABRT, SYS: restored in the handler, then the default runs
  suspend,    // TSTP
  repaint,    // CONT, WINCH
};

// How the back end treats signal `number`.
Kind kindOf(int number);

// True for the kinds that end the program from the main flow.
inline bool ends(Kind kind) {
  return kind == Kind::terminate || kind == Kind::hangUp || kind == Kind::fatal;
}

// What one look at the pending signals asks for, in the order it is done.
struct Batch {
  int end = 0;           // the signal that ends the program, 0 for none
  bool suspend = false;  // then stop until continued
  bool repaint = false;  // then read the window size and repaint once
};

// The batch of the pending signals `numbers` (repeats allowed): INT first,
// then TERM, then HUP, then any other ending signal by number.
Batch batchOf(std::span<const int> numbers);

// Makes the wake-up pipe and installs the handlers. Signals that the parent
// left ignored stay ignored (nohup's HUP, a background job's QUIT), except INT
// and TERM, which always end the program cleanly. False with `error` set when
// the pipe cannot be made.
bool install(std::string& error);

// The end of the pipe to poll for reading; readable while signals are pending.
int wakeFd();

// Takes the pending signals and empties the pipe.
Batch take();

// True when a signal that ends the program is pending. Costs no system call,
// so long reads check it often.
bool endPending();

// `source`, with `endIfSignalled` called before each chunk is read, so that
// a signal that ends the program is honoured in the middle of a long read.
std::unique_ptr<ByteSource> checkedForSignals(std::unique_ptr<ByteSource> source,
                                              std::function<void()> endIfSignalled);

// --- restoring the terminal from a handler ---

// From now on a handler that must end the program restores `shellModes` on
// standard input and writes `exitSequence` (at most 255 bytes) to standard
// output if that can be done without waiting. Called once the program's modes
// are set, and again after each resume.
void armRescue(const termios& shellModes, std::string_view exitSequence);
// The terminal is the shell's again (restored normally): nothing to rescue.
void disarmRescue();
// Restores what can be restored without blocking; async-signal-safe. Does
// nothing when not armed or already done.
void rescue();

// Marks the main flow as writing to the terminal. While it is, a signal that
// ends the program is carried out in the handler at once; one already pending
// when the writing begins is carried out there and then.
class OutputBusy {
 public:
  OutputBusy();
  ~OutputBusy();
  OutputBusy(const OutputBusy&) = delete;
  OutputBusy& operator=(const OutputBusy&) = delete;
};

// The signal the program is ending by: a handler that must end the program
// while this is set ends it by this signal instead of its own.
void setEnding(int number);

// Ends the program as `number` would: status 128 + number for INT, TERM and
// HUP; for any other signal its default action is carried out. Async-signal-safe.
[[noreturn]] void endBy(int number);

}  // namespace console::terminal::signals
