// The terminal back end's row updates against the curses library's refresh:
// the same screens presented on a pseudo-terminal with row updates off and
// on must reach the terminal as the same bytes, from the first screen to the
// program's end, on each kind of terminal and output speed in the table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/screen.h"
#include "console/terminal/terminal_backend.h"

namespace console::terminal {
namespace {

// The waiting colours, colour pair 0: light cyan on black as in the drills,
// or cyan on black where a terminal of eight colours would show light cyan
// in bold (the back end then keeps pair 0 the terminal's own).
std::uint8_t kWaitFg = 11;
constexpr std::uint8_t kWaitBg = 0;
constexpr std::uint8_t kMarker = 0xAE;  // the timer marker, a left guillemet
constexpr int kClockCol = 68;           // HH:MM:SS in columns 68 to 75
constexpr int kPark = 76;               // the hidden cursor rests after the clock

void put(Screen& s, int row, int col, const std::string& text, std::uint8_t fg, std::uint8_t bg) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    s.at(row, col + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), fg, bg};
  }
}

// A question screen: a title bar, the clock and the timer bar on row 2, a
// stem and choices in other colours, a status line, and row 2's empty cells
// in the waiting colours.
Screen questionScreen() {
  Screen s;
  for (int col = 1; col <= Screen::kCols; ++col) {
    s.at(1, col) = Cell{' ', 15, 1};
    s.at(2, col) = Cell{' ', kWaitFg, kWaitBg};
  }
  put(s, 1, 3, "VOCABULARY  Group A  Question 12", 15, 1);
  put(s, 2, 10, "Time:", 14, 0);  // after blanks the row may be cleared from its start
  for (int col = 16; col <= 79; ++col) {
    if (col < kClockCol - 1 || col > kClockCol + 7) s.at(2, col) = Cell{kMarker, kWaitFg, kWaitBg};
  }
  put(s, 2, kClockCol, "10:59:57", kWaitFg, kWaitBg);
  put(s, 5, 21, "Choose the word closest in meaning to ABATE:", 7, 0);
  const char* choices[] = {"A  lessen", "B  increase", "C  hasten", "D  argue", "E  obey"};
  for (int i = 0; i < 5; ++i) put(s, 8 + 2 * i, 25, choices[i], i == 2 ? 14 : 7, 0);
  put(s, 23, 1, "Right 3   Wrong 1   Passed 0", 10, 0);
  put(s, 25, 1, "Enter A-E, [P]ass, [Esc] quit", 0, 7);
  s.cursorRow = 2;
  s.cursorCol = kPark;
  s.cursorVisible = false;
  return s;
}

// The scenario both runs present, each step one present.
void presentAll(Backend& backend) {
  Screen s = questionScreen();
  backend.present(s);
  auto show = [&] { backend.present(s); };
  // The clock: one digit, two, the minute, the hour and the day rolling over.
  const char* times[] = {"10:59:58", "10:59:59", "11:00:00", "11:00:01", "11:00:09",
                         "11:00:10", "11:09:59", "11:10:00", "19:59:59", "20:00:00",
                         "23:59:59", "00:00:00", "00:00:01", "00:00:01"};
  for (const char* time : times) {
    put(s, 2, kClockCol, time, kWaitFg, kWaitBg);
    show();
  }
  // The marker at every column from 79 to 1: the bar's cells in front of it
  // fill with the waiting colours' blank, one cell a step; then again with
  // the cell behind it cleared too (two cells a step).
  for (int pass = 0; pass < 2; ++pass) {
    for (int col = 79; col >= 1; --col) {
      s.at(2, col) = Cell{pass == 0 ? static_cast<std::uint8_t>(' ') : kMarker, kWaitFg, kWaitBg};
      if (pass == 1 && col < 79) s.at(2, col + 1) = Cell{' ', kWaitFg, kWaitBg};
      show();
    }
  }
  s = questionScreen();
  show();
  // One cell at every column of several rows, then back: in the waiting
  // colours (plain ASCII, a Latin-1 letter, the marker) and in others.
  struct Glyph {
    std::uint8_t code, fg, bg;
  };
  const Glyph glyphs[] = {{'x', kWaitFg, kWaitBg},
                          {0x82, kWaitFg, kWaitBg},
                          {kMarker, kWaitFg, kWaitBg},
                          {'7', kWaitFg, kWaitBg},
                          {'x', 14, 0},
                          {'x', kWaitFg, 1}};
  for (int row : {2, 1, 3, 12, 24, 25}) {
    for (const Glyph& g : glyphs) {
      for (int col = 1; col <= Screen::kCols; ++col) {
        Cell before = s.at(row, col);
        s.at(row, col) = Cell{g.code, g.fg, g.bg};
        show();
        s.at(row, col) = before;
        show();
      }
    }
  }
  // Ordinary updates: a new screen with the cursor shown, a key echoed, then
  // the wait again with its clock.
  Screen other;
  put(other, 3, 10, "Type the question number:", 7, 0);
  other.cursorRow = 3;
  other.cursorCol = 36;
  other.cursorVisible = true;
  backend.present(other);
  put(other, 3, 36, "4", 15, 0);
  other.cursorCol = 37;
  backend.present(other);
  s = questionScreen();
  backend.present(s);
  for (const char* time : {"10:59:58", "10:59:59", "11:00:00"}) {
    put(s, 2, kClockCol, time, kWaitFg, kWaitBg);
    show();
  }
  // A larger window: the library repaints it all, and the wait goes on.
  winsize larger{};
  larger.ws_row = 28;
  larger.ws_col = 90;
  ::ioctl(STDOUT_FILENO, TIOCSWINSZ, &larger);
  ::raise(SIGWINCH);
  backend.pollKey(backend.clock() + 0.01);
  for (const char* time : {"11:00:01", "11:00:02", "11:00:10"}) {
    put(s, 2, kClockCol, time, kWaitFg, kWaitBg);
    show();
  }
  s.at(2, 40) = Cell{' ', kWaitFg, kWaitBg};
  show();
}

struct Received {
  std::string bytes;
  long rowUpdates = -1;  // as the child counted them
};

// Runs the scenario on a new pseudo-terminal of 80 x 25 at `speed`, with
// TERM=`term` and LC_ALL=`locale`, and returns what the terminal received.
Received runScenario(const char* term, const char* locale, std::uint8_t waitFg, speed_t speed,
                     bool rowUpdates) {
  Received run;
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return run;
  termios modes{};
  ::tcgetattr(slave, &modes);
  ::cfsetospeed(&modes, speed);
  ::cfsetispeed(&modes, speed);
  ::tcsetattr(slave, TCSANOW, &modes);
  int counts[2];
  if (::pipe(counts) != 0) return run;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::close(counts[0]);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    ::setenv("TERM", term, 1);
    ::setenv("LC_ALL", locale, 1);
    ::unsetenv("NCURSES_NO_HARD_TABS");
    kWaitFg = waitFg;
    long sent = 0;
    {
      TerminalOptions options;
      options.waitingFg = kWaitFg;
      options.waitingBg = kWaitBg;
      options.rowUpdates = rowUpdates;
      options.rowUpdateCount = &sent;
      std::unique_ptr<Backend> backend = makeTerminalBackend("DRILLA", options);
      presentAll(*backend);
    }
    std::string text = std::to_string(sent);
    (void)!::write(counts[1], text.data(), text.size());
    std::_Exit(0);
  }
  ::close(slave);
  ::close(counts[1]);
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got > 0) {
      run.bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO: the child has gone and the terminal is closed
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  char count[32] = {};
  if (::read(counts[0], count, sizeof count - 1) > 0 && WIFEXITED(status) &&
      WEXITSTATUS(status) == 0) {
    run.rowUpdates = std::atol(count);
  }
  ::close(counts[0]);
  ::close(master);
  return run;
}

struct Terminal {
  const char* term;
  const char* locale;
  std::uint8_t waitFg;
  bool rowUpdates;  // expected: the back end knows its movement capabilities
};

const Terminal kTerminals[] = {
    {"xterm-256color", "C.UTF-8", 11, true}, {"xterm-256color", "C", 11, true},
    {"tmux-256color", "C.UTF-8", 11, true},  {"xterm", "C.UTF-8", 3, true},
    {"screen", "C.UTF-8", 3, true},          {"linux", "C.UTF-8", 3, true},
    {"vt100", "C.UTF-8", 3, false},          {"xterm", "C.UTF-8", 11, false},
};
const speed_t kSpeeds[] = {B9600, B38400, B115200};

TEST(RowUpdates, ReachTheTerminalAsTheLibrarysOwnRefreshWould) {
  for (const Terminal& t : kTerminals) {
    for (speed_t speed : kSpeeds) {
      SCOPED_TRACE(std::string(t.term) + " " + t.locale + " waiting colour " +
                   std::to_string(t.waitFg) + " speed code " + std::to_string(speed));
      Received library = runScenario(t.term, t.locale, t.waitFg, speed, false);
      Received ours = runScenario(t.term, t.locale, t.waitFg, speed, true);
      ASSERT_EQ(library.rowUpdates, 0) << "the child failed";
      ASSERT_GE(ours.rowUpdates, 0) << "the child failed";
      EXPECT_GT(library.bytes.size(), 10000u);
      if (t.rowUpdates) {
        EXPECT_GT(ours.rowUpdates, 200) << "row updates bypassed the library";
      } else {
        EXPECT_EQ(ours.rowUpdates, 0) << "no row update where the library has to draw";
      }
      if (library.bytes != ours.bytes) {
        std::size_t at = 0;
        while (at < library.bytes.size() && at < ours.bytes.size() &&
               library.bytes[at] == ours.bytes[at]) {
          ++at;
        }
        std::size_t from = at < 40 ? 0 : at - 40;
        ADD_FAILURE() << "the bytes part at " << at << " of " << library.bytes.size() << " / "
                      << ours.bytes.size()
                      << "\nlibrary: " << ::testing::PrintToString(library.bytes.substr(from, 100))
                      << "\nours:    " << ::testing::PrintToString(ours.bytes.substr(from, 100));
      }
    }
  }
}

}  // namespace
}  // namespace console::terminal
