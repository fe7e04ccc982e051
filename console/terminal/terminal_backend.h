// The console on a real terminal, through the system's curses library (wide
// character build). Everything about the terminal lives behind this class:
// start-up checks, glyphs and colours, keys, window size, signals, suspend and
// hang-up, and starting the next program. The engine sees only console::Backend.
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"

namespace console::terminal {

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal. When standard input and output are not a
  // terminal, TERM is unset or names no known terminal, reports that on
  // standard error (opening with `programName`) and exits with status 1.
  explicit TerminalBackend(std::string programName);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const Screen& screen) override;
  std::string pollKey(double wakeAt) override;
  void tone(double hz, double ticks) override;
  void beep() override;
  double clock() override;
  std::unique_ptr<ByteSource> openFile(const std::string& name, std::string& error) override;
  // Looks `name` up in the running program's own folder, then on PATH, and
  // executes it with no arguments in this process, the tty modes restored but
  // the screen left as it is, so the next program takes over without a flash.
  void startProgram(const std::string& name, std::string& error) override;
  [[noreturn]] void fail(const std::string& report) override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace console::terminal
