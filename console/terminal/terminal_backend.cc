// The terminal back end. This is the only file that includes the curses
// header: its function-like macros (clear, move, refresh, erase, timeout)
// would rewrite calls in any other file that saw them.
//
// Waiting: the back end sleeps in poll(2) on the terminal and on a self-pipe
// that the signal handlers write one byte to, so a key, a signal and the
// caller's wake-up time each end the wait at once and nothing else costs CPU.
// All work for a signal (restoring the terminal, repainting) is done here in
// the main flow, never in the handler.
#include "console/terminal/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "console/glyphs.h"
#include "console/posix_file.h"
#include "console/sound/tone_player.h"
#include "console/terminal/key_map.h"
#include "console/terminal/palette.h"
#include "console/terminal/program_path.h"
#include "console/terminal/screen_diff.h"

// Last, so its macros reach nothing above.
#include <curses.h>

namespace console::terminal {

static_assert(curses_key::kDown == KEY_DOWN && curses_key::kUp == KEY_UP);
static_assert(curses_key::kLeft == KEY_LEFT && curses_key::kRight == KEY_RIGHT);
static_assert(curses_key::kHome == KEY_HOME && curses_key::kEnd == KEY_END);
static_assert(curses_key::kBackspace == KEY_BACKSPACE && curses_key::kF0 == KEY_F0);
static_assert(curses_key::kDelete == KEY_DC && curses_key::kInsert == KEY_IC);
static_assert(curses_key::kPageDown == KEY_NPAGE && curses_key::kPageUp == KEY_PPAGE);
static_assert(curses_key::kEnter == KEY_ENTER && curses_key::kFind == KEY_FIND);
static_assert(curses_key::kKeypadUpperLeft == KEY_A1 && curses_key::kKeypadUpperRight == KEY_A3);
static_assert(curses_key::kKeypadLowerLeft == KEY_C1 && curses_key::kKeypadLowerRight == KEY_C3);
static_assert(curses_key::kSelect == KEY_SELECT);

namespace {

constexpr int kMinRows = 24;
constexpr int kMinCols = 80;
constexpr int kEscapeDelayMs = 25;

int signalPipe[2] = {-1, -1};

void onSignal(int number) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(number);
  ssize_t ignored = ::write(signalPipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

void catchSignal(int number) {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(number, &action, nullptr);
}

[[noreturn]] void startUpFailure(const std::string& program, const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", program.c_str(), reason.c_str());
  std::exit(1);
}

// The terminal's line characters for the drawn codes, where no Unicode glyph
// can be shown.
const cchar_t* lineCharacter(std::uint8_t code) {
  switch (code) {
    case 196:
    case 205:
      return WACS_HLINE;
    case 217:
      return WACS_LRCORNER;
    case 17:
    case 27:
    case 174:
      return WACS_LARROW;
    case 24:
      return WACS_UARROW;
    case 26:
      return WACS_RARROW;
    default:
      return nullptr;
  }
}

}  // namespace

class TerminalBackend::Impl {
 public:
  explicit Impl(std::string program) : program_(std::move(program)) {}
  ~Impl() { restore(); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void start();
  void present(const Screen& screen);
  std::string pollKey(double wakeAt);
  void startProgram(const std::string& name, std::string& error);
  [[noreturn]] void fail(const std::string& report);
  void tone(double hz, double ticks) {
    if (!player_) player_ = makeTonePlayer();
    player_->play(hz, ticks);
  }
  static double clock();

 private:
  void paint();
  void showNotice();
  void writeRun(const CellRun& run);
  cchar_t cellChar(std::uint8_t code, std::uint8_t fg, std::uint8_t bg);
  short pairFor(int fg, int bg);
  void usePairZeroForTheClock();
  void handleSignals();
  void resize();
  void suspend();
  [[noreturn]] void hangUp();
  [[noreturn]] void quitBySignal(int status);
  bool terminalGone(short revents);
  void restore();

  std::string program_;
  SCREEN* term_ = nullptr;
  bool utf8_ = false;
  ColourDepth depth_ = ColourDepth::none;
  std::map<std::pair<int, int>, short> pairs_;
  Screen model_;
  std::optional<Screen> shown_;  // nullopt: the terminal's contents are unknown
  int cursorVisibility_ = -1;
  bool inputMayBePending_ = true;  // false after a read found nothing and no input came since
  std::unique_ptr<TonePlayer> player_;
};

void TerminalBackend::Impl::start() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    startUpFailure(program_, "standard input and output must be a terminal");
  }
  // Only the character set matters here (glyphs and key input); the other
  // categories would cost start-up time for nothing.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const char* termName = std::getenv("TERM");
  if (!termName || !*termName) startUpFailure(program_, "TERM is not set: unknown terminal type");

  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    startUpFailure(program_, std::string("cannot make a pipe: ") + std::strerror(errno));
  }
  // Installed before the curses library starts, so it keeps ours and adds none.
  for (int number : {SIGINT, SIGTERM, SIGTSTP, SIGCONT, SIGWINCH}) catchSignal(number);
  struct sigaction hangUpAction {};
  ::sigaction(SIGHUP, nullptr, &hangUpAction);
  if (hangUpAction.sa_handler != SIG_IGN) catchSignal(SIGHUP);

  term_ = newterm(nullptr, stdout, stdin);
  if (!term_) startUpFailure(program_, std::string("TERM=") + termName + ": unknown terminal type");
  set_term(term_);
  set_escdelay(kEscapeDelayMs);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // Key input is read between refreshes; checking for it during one only
  // costs system calls.
  typeahead(-1);
  if (has_colors() && start_color() == OK) {
    depth_ = COLORS >= 256  ? ColourDepth::full
             : COLORS >= 16 ? ColourDepth::sixteen
             : COLORS >= 8  ? ColourDepth::eight
                            : ColourDepth::none;
    usePairZeroForTheClock();
  }
}

// Every refresh ends with the terminal set back to colour pair 0, so the next
// one has to choose its colours again. Making pair 0 the colours of what
// changes while the programs wait (the clock and the timer marker, light cyan
// on black) spares those bytes once a second.
void TerminalBackend::Impl::usePairZeroForTheClock() {
  Look look = lookOf(11, 0, depth_);
  if (depth_ == ColourDepth::none || look.bold || look.reverse) return;
  if (assume_default_colors(look.fg, look.bg) == OK) pairs_[{look.fg, look.bg}] = 0;
}

short TerminalBackend::Impl::pairFor(int fg, int bg) {
  if (depth_ == ColourDepth::none) return 0;
  auto found = pairs_.find({fg, bg});
  if (found != pairs_.end()) return found->second;
  int number = static_cast<int>(pairs_.size()) + 1;
  if (number >= COLOR_PAIRS) return 0;
  init_pair(static_cast<short>(number), static_cast<short>(fg), static_cast<short>(bg));
  pairs_[{fg, bg}] = static_cast<short>(number);
  return static_cast<short>(number);
}

cchar_t TerminalBackend::Impl::cellChar(std::uint8_t code, std::uint8_t fg, std::uint8_t bg) {
  Look look = lookOf(fg, bg, depth_);
  attr_t attrs = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
  short pair = pairFor(look.fg, look.bg);
  wchar_t text[CCHARW_MAX + 1] = {};
  if (utf8_) {
    text[0] = static_cast<wchar_t>(glyphOf(code));
  } else if (code >= 32 && code < 127) {
    text[0] = static_cast<wchar_t>(code);
  } else if (const cchar_t* line = lineCharacter(code)) {
    attr_t lineAttrs = 0;
    short linePair = 0;
    getcchar(line, text, &lineAttrs, &linePair, nullptr);
    attrs |= lineAttrs;
  } else {
    text[0] = code == 0 ? L' ' : L'?';
  }
  cchar_t cell{};
  setcchar(&cell, text, attrs, pair, nullptr);
  return cell;
}

void TerminalBackend::Impl::writeRun(const CellRun& run) {
  std::vector<cchar_t> cells;
  cells.reserve(run.codes.size());
  for (char code : run.codes) {
    cells.push_back(cellChar(static_cast<std::uint8_t>(code), run.fg, run.bg));
  }
  // Writing a run never moves the cursor or scrolls, even in the last cell.
  mvwadd_wchnstr(stdscr, run.row - 1, run.col - 1, cells.data(), static_cast<int>(cells.size()));
}

void TerminalBackend::Impl::showNotice() {
  char text[120];
  std::snprintf(text, sizeof text, "Please make the terminal at least %d x %d (now %d x %d)",
                kMinCols, kMinRows, COLS, LINES);
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  mvwaddstr(stdscr, 0, 0, text);
  if (cursorVisibility_ != 0) curs_set(cursorVisibility_ = 0);
  wrefresh(stdscr);
  shown_.reset();
}

void TerminalBackend::Impl::paint() {
  if (LINES < kMinRows || COLS < kMinCols) return showNotice();
  if (!shown_) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  int rows = std::min(LINES, Screen::kRows);
  for (const CellRun& run : changedRuns(shown_ ? &*shown_ : nullptr, model_, rows)) writeRun(run);
  CursorPlace cursor = cursorPlace(model_, rows, COLS);
  int visibility = cursor.visible ? 1 : 0;
  if (visibility != cursorVisibility_) {
    curs_set(visibility);
    cursorVisibility_ = visibility;
  }
  wmove(stdscr, cursor.row - 1, cursor.col - 1);
  wrefresh(stdscr);
  shown_ = model_;
}

void TerminalBackend::Impl::present(const Screen& screen) {
  model_ = screen;
  paint();
}

double TerminalBackend::Impl::clock() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

void TerminalBackend::Impl::restore() {
  if (term_ && !isendwin()) endwin();
  std::fflush(stdout);
}

void TerminalBackend::Impl::quitBySignal(int status) {
  restore();
  std::fflush(stderr);
  ::_exit(status);
}

void TerminalBackend::Impl::hangUp() {
  // The terminal is gone: writing to it could only fail, so leave at once.
  ::_exit(128 + SIGHUP);
}

void TerminalBackend::Impl::resize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  shown_.reset();
  paint();
}

void TerminalBackend::Impl::suspend() {
  restore();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGTSTP, &standard, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stops here until the shell continues the program
  catchSignal(SIGTSTP);
  resize();  // the window may have changed meanwhile; repaints in any case
}

void TerminalBackend::Impl::handleSignals() {
  unsigned char numbers[32];
  ssize_t count;
  while ((count = ::read(signalPipe[0], numbers, sizeof numbers)) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      switch (numbers[i]) {
        case SIGINT:
          quitBySignal(128 + SIGINT);
        case SIGTERM:
          quitBySignal(128 + SIGTERM);
        case SIGHUP:
          hangUp();
        case SIGTSTP:
          suspend();
          break;
        case SIGCONT:
          if (!isendwin()) {
            shown_.reset();
            paint();
          }
          break;
        case SIGWINCH:
          resize();
          break;
        default:
          break;
      }
    }
  }
}

bool TerminalBackend::Impl::terminalGone(short revents) {
  if (revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  if (!(revents & POLLIN)) return false;
  // Readable with nothing to read is the end of the input.
  int pending = 0;
  return ::ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending == 0;
}

std::string TerminalBackend::Impl::pollKey(double wakeAt) {
  for (;;) {
    wint_t ch = 0;
    // Reading costs a system call; after a wait that ended for the clock
    // there is nothing to read.
    int got = inputMayBePending_ ? wget_wch(stdscr, &ch) : ERR;
    inputMayBePending_ = got != ERR;
    if (got == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        shown_.reset();
        paint();
      } else if (std::optional<std::string> key = keyOfCode(static_cast<int>(ch))) {
        return *key;
      }
      continue;
    }
    if (got == OK) {
      if (std::optional<std::string> key = keyOfChar(static_cast<char32_t>(ch))) return *key;
      continue;
    }
    // Waits never end before the wake-up time (the timeout is rounded up) and
    // last at most a second (a wake-up time past midnight reads far ahead).
    int timeoutMs = -1;
    bool untilWakeUp = false;
    if (wakeAt != kNoWakeUp) {
      double left = std::ceil((wakeAt - clock()) * 1000);
      if (left <= 0) return "";
      untilWakeUp = left <= 1000;
      timeoutMs = static_cast<int>(std::min(1000.0, left));
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    int ready = ::poll(fds, 2, timeoutMs);
    if (ready == 0 && untilWakeUp) return "";
    if (ready < 0 && errno != EINTR) hangUp();
    // A signal that arrived while the program was not waiting has written to
    // the pipe too, so this wait ends at once and handles it.
    if (ready < 0 || (fds[1].revents & POLLIN)) {
      handleSignals();
      inputMayBePending_ = true;  // a resize queues its own key
    }
    if (ready > 0 && terminalGone(fds[0].revents)) hangUp();
    if (fds[0].revents & POLLIN) inputMayBePending_ = true;
  }
}

void TerminalBackend::Impl::startProgram(const std::string& name, std::string& error) {
  const char* path = std::getenv("PATH");
  int code = 0;
  std::string found =
      findProgram(name, ownFolder(), path ? path : "/usr/local/bin:/usr/bin:/bin", code);
  if (!found.empty()) {
    // The tty modes go back to the shell's, but the screen stays: the next
    // program paints over it without the shell's screen showing in between.
    reset_shell_mode();
    std::fflush(stdout);
    char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
    ::execv(found.c_str(), argv);
    code = errno;
    reset_prog_mode();
  }
  error = std::strerror(code);
}

void TerminalBackend::Impl::fail(const std::string& report) {
  restore();
  std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  ::_exit(1);
}

TerminalBackend::TerminalBackend(std::string programName)
    : impl_(std::make_unique<Impl>(std::move(programName))) {
  impl_->start();
}

TerminalBackend::~TerminalBackend() = default;

void TerminalBackend::present(const Screen& screen) {
  impl_->present(screen);
}
std::string TerminalBackend::pollKey(double wakeAt) {
  return impl_->pollKey(wakeAt);
}
void TerminalBackend::tone(double hz, double ticks) {
  impl_->tone(hz, ticks);
}
void TerminalBackend::beep() {
  ::beep();
}
double TerminalBackend::clock() {
  return Impl::clock();
}
std::unique_ptr<ByteSource> TerminalBackend::openFile(const std::string& name, std::string& error) {
  return openPosixFile(name, error);
}
void TerminalBackend::startProgram(const std::string& name, std::string& error) {
  impl_->startProgram(name, error);
}
void TerminalBackend::fail(const std::string& report) {
  impl_->fail(report);
}

}  // namespace console::terminal
