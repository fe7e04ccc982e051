/*
 * Turns printing, key polling and file reading into changes to one in-memory screen and calls on a
 * Backend. Printing and clearing alter only the screen model; the back end sees it when readKey or
 * startProgram presents it. Reads go through a single TextReader, which open creates and close or
 * a failure drops. Read errors and reads past the end go to fail, which ends the program with a
 * report.
 */
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace console {

std::string numberText(double value) {
  std::string sign = value < 0 ? "-" : " ";
  double magnitude = std::fabs(value);
  char digits[64];
  // Whole values below 1e15 are written out in full; %g keeps only six significant digits and
  // would turn 1234567 into 1.23457e+06.
  if (magnitude == std::floor(magnitude) && magnitude < 1e15) {
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
  } else {
    std::snprintf(digits, sizeof digits, "%g", magnitude);
  }
  return sign + digits;
}

double textToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
  double value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
      // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1, then 5 * 0.01.
      value += (text[i] - '0') * scale;
    }
  }
  return sign * value;
}

Console::Console(Backend& backend, std::string programName)
    : backend_(backend), programName_(std::move(programName)) {}

void Console::setColours(int fg, int bg) {
  // The mask keeps the low four bits, so 16 wraps to 0 instead of being clamped to 15.
  fg_ = static_cast<std::uint8_t>(fg & 15);
  bg_ = static_cast<std::uint8_t>(bg & 15);
}

void Console::locate(int row, int col) {
  // Negative values also keep the coordinate; values past the edge are clamped to it.
  if (row > 0) screen_.cursorRow = std::min(row, Screen::kRows);
  if (col > 0) screen_.cursorCol = std::min(col, Screen::kCols);
}

void Console::showCursor() {
  screen_.cursorVisible = true;
}

void Console::hideCursor() {
  screen_.cursorVisible = false;
}

void Console::clearScreen() {
  screen_.cells.fill(Cell{' ', fg_, bg_});
  screen_.cursorRow = 1;
  screen_.cursorCol = 1;
}

void Console::print(std::string_view text, bool lineEnd) {
  for (char ch : text) {
    // A filled row leaves the cursor at column 81. Further text is then dropped until the cursor
    // is moved, and at() is not called with a column outside the row.
    if (screen_.cursorCol > Screen::kCols) break;
    screen_.at(screen_.cursorRow, screen_.cursorCol) =
        Cell{static_cast<std::uint8_t>(ch), fg_, bg_};
    ++screen_.cursorCol;
  }
  if (lineEnd) {
    screen_.cursorRow = std::min(screen_.cursorRow + 1, Screen::kRows);
    screen_.cursorCol = 1;
  }
}

void Console::printNumber(double value) {
  print(numberText(value) + " ", false);
}

std::string Console::readKey(double wakeAt) {
  backend_.present(screen_);
  return backend_.pollKey(wakeAt);
}

std::string timeOfDayText(double reading) {
  long seconds = static_cast<long>(std::floor(reading));
  // The first remainder can be negative, so a day is added before the second: -1 becomes 86399,
  // shown as 23:59:59.
  seconds = ((seconds % 86400) + 86400) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

void Console::open(const std::string& name, std::string_view advice) {
  if (file_) fail(name, "opened while " + fileName_ + " is still open");
  std::string error;
  std::unique_ptr<ByteSource> source = backend_.openFile(name, error);
  if (!source)
    fail(name, "cannot open: " + error + (advice.empty() ? "" : ". ") + std::string(advice));
  fileName_ = name;
  file_ = std::make_unique<TextReader>(std::move(source));
}

TextReader& Console::reader() {
  if (!file_) fail("(no file)", "read while no file is open");
  return *file_;
}

bool Console::endOfFile() {
  bool atEnd = reader().atEnd();
  // Tested after atEnd, so a fault recorded by then is reported instead of passing for an answer.
  if (!reader().error().empty()) fail(fileName_, "cannot read: " + reader().error());
  return atEnd;
}

std::string Console::readField() {
  std::string text;
  TextReader::Status status = reader().readField(text);
  return checked(status, std::move(text), "the file ends before all its fields are read");
}

std::string Console::readLine() {
  std::string text;
  TextReader::Status status = reader().readLine(text);
  return checked(status, std::move(text), "the file is empty: no line to read");
}

// Any status other than ok and pastEnd counts as a read failure. Both failing paths end in fail,
// which does not return, so no value is needed after them.
std::string Console::checked(TextReader::Status status, std::string text, const char* pastEnd) {
  if (status == TextReader::Status::ok) return text;
  if (status == TextReader::Status::pastEnd) fail(fileName_, pastEnd);
  fail(fileName_, "cannot read: " + reader().error());
}

void Console::close() {
  file_.reset();
  fileName_.clear();
}

void Console::startProgram(const std::string& name) {
  close();
  backend_.present(screen_);  // the last screen stays up while the next program starts
  std::string error;
  backend_.startProgram(name, error);
  // Reached only when the back end returns, which means the start failed and `error` holds the
  // reason.
  fail(name, "cannot start: " + error);
}

void Console::fail(const std::string& subject, const std::string& reason) {
  // Frees the channel even when the back end leaves by an exception. fileName_ is not cleared here
  // as close() would do, because `subject` may refer to it.
  file_.reset();
  backend_.fail(programName_ + ": " + subject + ": " + reason);
  std::abort();  // a back end's fail() never returns
}

}  // namespace console
