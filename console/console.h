// The console the drill engine stands on: the operations the programs use on
// screen, keyboard, speaker, clock, files and program start, written once above
// the Backend seam. Rows and columns count from 1. The screen model follows the
// PC text console: printing never goes past column 80 and never scrolls; after
// a text that ends in column 80 a line end moves down one row only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/screen.h"
#include "console/text_reader.h"

namespace console {

// A number in the console's number form without the trailing blank: a blank
// (or "-") and the digits, as " 12" or "-3". Whole values print without point.
std::string numberText(double value);

// The value of the number `text` begins with, blanks before it skipped: an
// optional sign, digits, an optional fraction. 0 when it begins with no number.
double textToNumber(std::string_view text);

// A clock reading (seconds since midnight) as "hh:mm:ss", 24-hour.
std::string timeOfDayText(double seconds);

class Console {
 public:
  // `programName` opens every error report ("DRILLB: SWITCH: ...").
  Console(Backend& backend, std::string programName);

  // --- screen ---
  // Later printing and clearing use these colours (0 to 15 each).
  void setColours(int fg, int bg);
  // The next print starts at `row`, `col`; a 0 keeps that coordinate as is.
  void locate(int row, int col);
  // The cursor is hidden except where the user types an answer (a question
  // number, Y or N): those prompts show it while they wait, then hide it.
  void showCursor();
  void hideCursor();
  // All cells blank in the colours in effect; cursor at row 1, column 1.
  void clearScreen();
  // Prints `text` (code page 437 bytes) from the cursor, never past column 80;
  // with `lineEnd` the cursor then moves to column 1 of the next row (never
  // below row 25, never scrolling).
  void print(std::string_view text, bool lineEnd);
  // Prints numberText(value) and one trailing blank, without line end.
  void printNumber(double value);
  const Screen& screen() const { return screen_; }

  // --- keyboard ---
  // The key waiting, or "" when none. Presents the screen first. When no key is
  // waiting it may idle until the clock reads `wakeAt` (never past it), so a
  // caller that polls again at that moment misses nothing; without `wakeAt` it
  // returns only with a key.
  std::string readKey(double wakeAt = kNoWakeUp);
  // Sets the caps-lock bit (64) of the keyboard flags byte, other bits kept. The
  // byte is the console's own: the user's real keyboard is never touched.
  void capsLockOn() { keyboardFlags_ |= 64; }
  std::uint8_t keyboardFlags() const { return keyboardFlags_; }
  void setKeyboardFlags(std::uint8_t flags) { keyboardFlags_ = flags; }

  // --- sound ---
  void tone(double hz, double ticks) { backend_.tone(hz, ticks); }
  void beep() { backend_.beep(); }
  // The click with which a program refuses a key: a tone of kClickHz for
  // kClickTicks clock ticks.
  static constexpr double kClickHz = 100;
  static constexpr double kClickTicks = 0.2;
  void click() { tone(kClickHz, kClickTicks); }

  // --- clock ---
  // Seconds since midnight.
  double clock() { return backend_.clock(); }
  // The time of day as "hh:mm:ss", 24-hour, from the same clock.
  std::string timeOfDay() { return timeOfDayText(clock()); }

  // --- files: one channel, one file at a time ---
  // A file that cannot be opened ends the program; `advice`, when given, is
  // added to that report.
  void open(const std::string& name, std::string_view advice = {});
  bool endOfFile();
  std::string readField();
  std::string readLine();
  void close();

  // --- program start and failure ---
  // Replaces this program by `name`; when that cannot be done, ends with
  // "<program>: <name>: cannot start: <reason>".
  [[noreturn]] void startProgram(const std::string& name);
  // Ends the program with "<program>: <subject>: <reason>".
  [[noreturn]] void fail(const std::string& subject, const std::string& reason);

 private:
  TextReader& reader();
  // `text` when the read went well; otherwise the failure report.
  std::string checked(TextReader::Status status, std::string text, const char* pastEnd);

  Backend& backend_;
  std::string programName_;
  Screen screen_;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  std::uint8_t keyboardFlags_ = 0;
  std::string fileName_;
  std::unique_ptr<TextReader> file_;
};

}  // namespace console
