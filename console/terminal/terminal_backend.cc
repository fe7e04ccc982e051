// The terminal back end. This is the only file that includes the curses
// headers: their function-like macros (clear, move, refresh, erase, timeout)
// and capability names (lines, columns, ...) would rewrite code in any other
// file that saw them. What needs no curses lives beside it and is tested on
// its own: the signal pipe, the wait arithmetic, the cell tables, the key map,
// the palette, the screen diff and the program lookup.
//
// Waiting: the back end sleeps in poll(2) on the terminal and on the signal
// pipe, so a key, a signal and the caller's wake-up time each end the wait at
// once and nothing else costs CPU. Signals are handled here in the main flow,
// all that are pending in one batch (see signal_pipe.h for the two cases that
// the handlers carry out themselves).
#include "console/terminal/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/glyphs.h"
#include "console/keys.h"
#include "console/posix_file.h"
#include "console/sound/sound_route.h"
#include "console/sound/tone_player.h"
#include "console/terminal/cell_tables.h"
#include "console/terminal/key_map.h"
#include "console/terminal/palette.h"
#include "console/terminal/program_path.h"
#include "console/terminal/row_update.h"
#include "console/terminal/screen_diff.h"
#include "console/terminal/signal_pipe.h"
#include "console/terminal/wait_time.h"

// Last, so their macros reach nothing above.
#include <curses.h>
#include <term.h>
// A capability name of the terminal description that is also a Backend call.
#undef tone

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
static_assert(curses_key::kSelect == KEY_SELECT && curses_key::kBackTab == KEY_BTAB);

namespace {

constexpr int kMinRows = 24;
constexpr int kMinCols = 80;
constexpr int kEscapeDelayMs = 25;
// How long restoring the terminal may take when a signal ends the program;
// past it the handler restores what it can without writing.
constexpr suseconds_t kRestoreLimitUs = 200000;

[[noreturn]] void startUpFailure(const std::string& program, const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", program.c_str(), reason.c_str());
  std::exit(1);
}

// A capability string of the terminal set up last as its description holds
// it, padding and all, or "".
std::string rawCapability(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
  return text;
}

// A capability string of the terminal set up last, or "".
std::string capability(const char* name) {
  std::string text = rawCapability(name);
  std::string bytes;
  for (const char* p = text.c_str(); *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {  // a padding delay: nothing to send
      while (*p && *p != '>') ++p;
      if (!*p) break;
      continue;
    }
    bytes += *p;
  }
  return bytes;
}

// Runs `curses` (work of the curses library whose bytes the terminal must
// not get) with standard output on /dev/null, then gives the terminal back;
// runs nothing when /dev/null cannot be put there.
template <typename Work>
void withOutputToNull(Work curses) {
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int terminal = null < 0 ? -1 : ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  auto redirect = [](int from) {
    int done = -1;
    do done = ::dup2(from, STDOUT_FILENO);
    while (done < 0 && errno == EINTR);
    return done == STDOUT_FILENO;
  };
  if (terminal >= 0 && redirect(null)) {
    curses();
    redirect(terminal);
  }
  if (terminal >= 0) ::close(terminal);
  if (null >= 0) ::close(null);
}

// Refuses, before anything is changed, a terminal the screens cannot be
// drawn on: unknown, or unable to position the cursor or clear the screen.
void checkTerminal(const std::string& program, const char* name) {
  int status = 0;
  if (setupterm(name, STDOUT_FILENO, &status) != OK) {
    startUpFailure(program, std::string("TERM=") + name + ": unknown terminal type");
  }
  std::vector<const char*> lacks;
  if (capability("cup").empty()) lacks.push_back("position the cursor");
  if (capability("clear").empty() && capability("ed").empty()) lacks.push_back("clear the screen");
  del_curterm(cur_term);
  if (lacks.empty()) return;
  std::string reason = std::string("TERM=") + name + ": the terminal cannot " + lacks[0];
  if (lacks.size() > 1) reason += std::string(" or ") + lacks[1];
  startUpFailure(program, reason);
}

const cchar_t* terminalLine(LineChar line) {
  switch (line) {
    case LineChar::horizontal:
      return WACS_HLINE;
    case LineChar::lowerRightCorner:
      return WACS_LRCORNER;
    case LineChar::leftArrow:
      return WACS_LARROW;
    case LineChar::upArrow:
      return WACS_UARROW;
    case LineChar::rightArrow:
      return WACS_RARROW;
    case LineChar::none:
      break;
  }
  return nullptr;
}

// The bytes the terminal holds for reading (those the curses library has
// already taken not counted), or -1 when it cannot say.
int bytesWaiting() {
  int pending = 0;
  return ::ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 ? pending : -1;
}

// True when the terminal has hung up (or input has ended).
bool hungUp(short revents) {
  if (revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  if (!(revents & POLLIN)) return false;
  // Readable with nothing to read is the end of the input.
  return bytesWaiting() == 0;
}

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(std::string program, TerminalOptions options)
      : program_(std::move(program)), options_(options) {
    start();
  }
  ~TerminalBackend() override { restore(); }
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const Screen& screen) override {
    model_ = screen;
    paint();
  }
  std::string pollKey(double wakeAt) override;
  void tone(double hz, double ticks) override {
    switch (route_.tones) {
      case ToneRoute::device:
        if (!player_) player_ = makeTonePlayer();
        player_->play(hz, ticks);
        break;
      case ToneRoute::terminalBell:
        if (!pageToneSequence(hz, ticks).empty()) ringBell();
        break;
      case ToneRoute::page:
        writeToTerminal(pageToneSequence(hz, ticks));
        break;
      case ToneRoute::silence:
        break;
    }
  }
  void beep() override {
    if (route_.alert) ringBell();
  }
  double clock() override;
  std::unique_ptr<ByteSource> openFile(const std::string& name, std::string& error) override {
    std::unique_ptr<ByteSource> file = openPosixFile(name, error);
    if (!file) return nullptr;
    return signals::checkedForSignals(std::move(file), [this] { endIfSignalled(); });
  }
  void startProgram(const std::string& name, std::string& error) override;
  [[noreturn]] void fail(const std::string& report) override;

 private:
  // Ends the program now if a signal that ends it is pending.
  void endIfSignalled() {
    if (!signals::endPending()) return;
    signals::Batch batch = signals::take();
    if (batch.end != 0) endBySignal(batch.end);
  }
  void start();
  void useWaitingColours();
  std::string exitSequence();
  void paint();
  void sendToTerminal();
  void enterWholeRefreshes();
  void writeToTerminal(const std::string& bytes);
  void ringBell();
  void showNotice();
  void writeRun(const CellRun& run);
  void verifyRowUpdates();
  bool sendRowUpdate(const std::vector<CellRun>& runs, const CursorPlace& cursor);
  void catchUpLibrary();
  cchar_t cellChar(std::uint8_t code, std::uint8_t fg, std::uint8_t bg);
  short pairFor(int fg, int bg);
  std::optional<std::string> readKey();
  void handle(const signals::Batch& batch);
  void resize();
  void suspend();
  [[noreturn]] void hangUp();
  [[noreturn]] void endBySignal(int number);
  void restore();

  std::string program_;
  TerminalOptions options_;
  SCREEN* term_ = nullptr;
  termios shellModes_{};
  bool utf8_ = false;
  ColourDepth depth_ = ColourDepth::none;
  PairTable pairs_{0};
  Screen model_;
  std::optional<Screen> shown_;  // nullopt: the terminal's contents are unknown
  bool tooSmall_ = false;        // the size notice shows instead of the screen
  bool wholeRefreshes_ = false;  // a refresh reaches the terminal in one write
  int cursorVisibility_ = -1;
  std::optional<CursorPlace> place_;        // where the last present left the cursor
  std::optional<RowUpdateModel> rowModel_;  // set when row updates may bypass the library
  bool libraryBehind_ = false;              // a row update went out without the library
  struct RowScratch {  // kept between row updates, so that one allocates nothing
    std::vector<cchar_t> shownCells, wantedCells;
    std::vector<RowCell> shown, wanted;
  } rowScratch_;
  bool inputMayBePending_ = true;       // false after a read found nothing and no input came since
  bool libraryMayHold_ = false;         // a read took input and gave no key: look again soon
  std::optional<std::string> heldKey_;  // a function key read with the Escape before it
  SoundRoute route_ = soundRouteFromEnvironment();
  std::unique_ptr<TonePlayer> player_;
};

void TerminalBackend::start() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    startUpFailure(program_, "standard input and output must be a terminal");
  }
  // Only the character set matters here (glyphs and key input); the other
  // categories would cost start-up time for nothing.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const char* termName = std::getenv("TERM");
  if (!termName || !*termName) startUpFailure(program_, "TERM is not set: unknown terminal type");
  checkTerminal(program_, termName);
  ::tcgetattr(STDIN_FILENO, &shellModes_);

  // Installed before the curses library starts, so it keeps ours and adds none.
  std::string error;
  if (!signals::install(error)) startUpFailure(program_, error);

  term_ = newterm(nullptr, stdout, stdin);
  if (!term_) startUpFailure(program_, std::string("TERM=") + termName + ": unknown terminal type");
  set_term(term_);
  set_escdelay(kEscapeDelayMs);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Ctrl-S and Ctrl-Q are keys while the drills run, not output flow control:
  // a Ctrl-S would otherwise stop every update without a sign. The shell's
  // setting comes back with the rest of its modes at every way out.
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();  // kept across a suspend and resume too
  }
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
    pairs_ = PairTable(COLOR_PAIRS);
    useWaitingColours();
  }
  if (options_.rowUpdates) verifyRowUpdates();
  signals::armRescue(shellModes_, exitSequence());
}

// Every refresh ends with the terminal set back to colour pair 0, so the next
// one has to choose its colours again. Making pair 0 the colours of what
// changes while the program waits spares those bytes at every such update.
void TerminalBackend::useWaitingColours() {
  if (options_.waitingFg < 0 || options_.waitingBg < 0) return;
  Look look = lookOf(static_cast<std::uint8_t>(options_.waitingFg),
                     static_cast<std::uint8_t>(options_.waitingBg), depth_);
  if (depth_ == ColourDepth::none || look.bold || look.reverse) return;
  if (assume_default_colors(look.fg, look.bg) == OK) pairs_.useDefault(look.fg, look.bg);
}

// What a handler writes when it must give the terminal back in a hurry: cancel
// any sequence cut short, then colours, attributes, cursor, keypad and the
// shell's screen back as the curses library would leave them.
std::string TerminalBackend::exitSequence() {
  std::string bytes = "\x18";
  for (const char* name : {"op", "sgr0", "cnorm", "rmkx", "rmcup"}) bytes += capability(name);
  return bytes;
}

short TerminalBackend::pairFor(int fg, int bg) {
  if (depth_ == ColourDepth::none) return 0;
  PairTable::Found pair = pairs_.pairFor(fg, bg);
  if (pair.isNew) init_pair(pair.number, static_cast<short>(fg), static_cast<short>(bg));
  return pair.number;
}

cchar_t TerminalBackend::cellChar(std::uint8_t code, std::uint8_t fg, std::uint8_t bg) {
  Look look = lookOf(fg, bg, depth_);
  attr_t attrs = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
  short pair = pairFor(look.fg, look.bg);
  wchar_t text[CCHARW_MAX + 1] = {};
  if (utf8_) {
    text[0] = static_cast<wchar_t>(glyphOf(code));
  } else if (code >= 32 && code < 127) {
    text[0] = static_cast<wchar_t>(code);
  } else if (const cchar_t* line = terminalLine(lineCharOf(code))) {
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

void TerminalBackend::writeRun(const CellRun& run) {
  std::vector<cchar_t> cells;
  cells.reserve(run.codes.size());
  for (char code : run.codes) {
    cells.push_back(cellChar(static_cast<std::uint8_t>(code), run.fg, run.bg));
  }
  // Writing a run never moves the cursor or scrolls, even in the last cell.
  mvwadd_wchnstr(stdscr, run.row - 1, run.col - 1, cells.data(), static_cast<int>(cells.size()));
}

// Sends the window to the terminal. A terminal that has gone (writes fail
// with EIO) gets nothing more: the program ends as on a hang-up.
void TerminalBackend::sendToTerminal() {
  {
    signals::OutputBusy busy;
    errno = 0;
    wrefresh(stdscr);
  }
  if (errno == EIO) hangUp();
  if (!wholeRefreshes_) enterWholeRefreshes();
}

// Until a program has once left curses mode and come back, the curses library
// sends what it has gathered at every cursor move of a refresh, so an update
// of two places on the screen costs two writes. Leaving and coming back once,
// right after the first refresh, with the output going to /dev/null meanwhile,
// puts it into the mode where each refresh is one write. The terminal gets
// none of it, its modes stay as they are (setting them on /dev/null fails),
// and the library's picture of the screen, repainted in full into /dev/null,
// is still what the terminal shows. Should /dev/null not open, refreshes stay
// as they were: correct, in more writes.
void TerminalBackend::enterWholeRefreshes() {
  wholeRefreshes_ = true;
  withOutputToNull([] {
    endwin();
    wrefresh(stdscr);
  });
}

// Writes bytes of no concern to the curses library (which has sent all it
// holds by the end of each refresh) straight to the terminal.
void TerminalBackend::writeToTerminal(const std::string& bytes) {
  if (bytes.empty() || isendwin()) return;
  bool gone = false;
  {
    signals::OutputBusy busy;
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t wrote = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (wrote > 0) {
        done += static_cast<std::size_t>(wrote);
      } else if (wrote < 0 && errno == EINTR) {
        continue;
      } else {
        gone = wrote < 0 && errno == EIO;
        break;
      }
    }
  }
  if (gone) hangUp();
}

void TerminalBackend::ringBell() {
  signals::OutputBusy busy;
  ::beep();
}

void TerminalBackend::showNotice() {
  char text[120];
  std::snprintf(text, sizeof text, "Please make the terminal at least %d x %d (now %d x %d)",
                kMinCols, kMinRows, COLS, LINES);
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  mvwaddstr(stdscr, 0, 0, text);
  if (cursorVisibility_ != 0) {
    signals::OutputBusy busy;
    curs_set(cursorVisibility_ = 0);
  }
  sendToTerminal();
  shown_.reset();
}

void TerminalBackend::paint() {
  tooSmall_ = LINES < kMinRows || COLS < kMinCols;
  int rows = std::min(LINES, Screen::kRows);
  std::vector<CellRun> runs;
  if (!tooSmall_) runs = changedRuns(shown_ ? &*shown_ : nullptr, model_, rows);
  CursorPlace cursor = cursorPlace(model_, rows, COLS);
  if (!tooSmall_ && sendRowUpdate(runs, cursor)) {
    shown_ = model_;
    return;
  }
  catchUpLibrary();
  place_ = cursor;
  if (tooSmall_) {
    place_.reset();
    return showNotice();
  }
  if (!shown_) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  for (const CellRun& run : runs) writeRun(run);
  int visibility = cursor.visible ? 1 : 0;
  if (visibility != cursorVisibility_) {
    signals::OutputBusy busy;
    curs_set(visibility);
    cursorVisibility_ = visibility;
  }
  wmove(stdscr, cursor.row - 1, cursor.col - 1);
  sendToTerminal();
  shown_ = model_;
}

// --- updates of one row that bypass the library's refresh ---
//
// While a drill waits, the screen changes by a clock digit or a timer marker
// step on the row where the cursor is parked, about twice a second, and the
// library's refresh spends nearly all of such an update's CPU working out the
// cheapest cursor movement. Such an update is sent here instead: the same
// bytes the refresh would send (RowUpdateModel reproduces its choices for the
// terminals it was verified for), in one write, through writeToTerminal.
//
// What keeps the library true: the cells go into stdscr and on to the
// library's picture of the wanted screen (wnoutrefresh) as ever, and the
// cursor stays where the library believes it is. Its picture of the terminal
// (curscr) and the line hashes it keeps for that picture cannot be set from
// outside, so they stay as they were, and before the library next draws or
// leaves (catchUpLibrary) it is given the refresh it missed with its output
// going to /dev/null: it then holds exactly what it would hold had it sent
// every update itself, and from there on every refresh is what it would have
// been.

void TerminalBackend::verifyRowUpdates() {
  // Magic-cookie attributes and a standout that clears to the end of the
  // line take the library's refresh down other paths.
  if (tigetnum("xmc") > 0 || tigetflag("xhp") > 0) return;
  TerminalMoves moves;
  moves.cup = rawCapability("cup");
  moves.hpa = rawCapability("hpa");
  moves.vpa = rawCapability("vpa");
  moves.cub1 = rawCapability("cub1");
  moves.cub = rawCapability("cub");
  moves.cuf1 = rawCapability("cuf1");
  moves.cuf = rawCapability("cuf");
  moves.cr = rawCapability("cr");
  moves.home = rawCapability("home");
  moves.cud1 = rawCapability("cud1");
  moves.cud = rawCapability("cud");
  moves.ll = rawCapability("ll");
  moves.ht = rawCapability("ht");
  moves.cbt = rawCapability("cbt");
  moves.rmp = rawCapability("rmp");
  moves.initTabs = tigetnum("it");
  moves.autoLeft = tigetflag("bw") > 0;
  moves.tabsMagic = tigetflag("xt") > 0;
  moves.tildeGlitch = tigetflag("hz") > 0;
  moves.hardTabsOff = std::getenv("NCURSES_NO_HARD_TABS") != nullptr;
  moves.baud = baudrate();
  moves.utf8 = utf8_;
  rowModel_ = RowUpdateModel::verify(moves);
}

// The cells of row `row` (0-based) of stdscr, COLS of them and room for the
// end mark.
void readRow(int row, std::vector<cchar_t>& cells) {
  cells.assign(static_cast<std::size_t>(COLS) + 1, cchar_t{});
  mvwin_wchnstr(stdscr, row, 0, cells.data(), COLS);
}

// `cells` as the row model sees them, in `out`: each cell's bytes (which the
// library compares byte for byte) and what it shows. False for a row that
// holds a control character, which the model leaves to the library.
static_assert(sizeof(cchar_t) <= sizeof(RowCell::bytes));
bool modelCells(const std::vector<cchar_t>& cells, std::vector<RowCell>& out) {
  out.resize(static_cast<std::size_t>(COLS));
  bool printable = true;
  const cchar_t* cell = cells.data();
  RowCell* const end = out.data() + out.size();
  for (RowCell* mine = out.data(); mine != end; ++mine, ++cell) {
    mine->bytes = {};
    std::memcpy(mine->bytes.data(), cell, sizeof *cell);
    wchar_t c = cell->chars[0];
    mine->glyph = static_cast<char32_t>(c);
    bool single = c != 0 && cell->chars[1] == 0;
    mine->space = single && c == L' ';
    bool pairZero = cell->attr == A_NORMAL;
#if NCURSES_EXT_COLORS
    pairZero = pairZero && cell->ext_color == 0;
#endif
    printable = printable && c >= 0x20 && c != 0x7F;
    mine->plain = single && pairZero && (c < 0x7F || ::wcwidth(c) == 1);
  }
  return printable;
}

// True when `shown` and `wanted` differ in their colour pair alone, which the
// refresh may take for no change when the two pairs have the same colours.
bool pairAloneDiffers(const cchar_t& shown, const cchar_t& wanted) {
  return std::memcmp(shown.chars, wanted.chars, sizeof shown.chars) == 0 &&
         (shown.attr & ~A_COLOR) == (wanted.attr & ~A_COLOR);
}

// Sends `runs` as one row update when the library's refresh would send only
// them, on the row where the cursor stays hidden and in place; false, with
// nothing sent, when the refresh has to do it.
bool TerminalBackend::sendRowUpdate(const std::vector<CellRun>& runs, const CursorPlace& cursor) {
  if (!rowModel_ || !wholeRefreshes_ || !shown_ || isendwin() || cursor.visible ||
      cursorVisibility_ != 0 || place_ != cursor) {
    return false;
  }
  if (runs.empty()) return true;  // the refresh would send nothing either
  for (const CellRun& run : runs) {
    if (run.row != cursor.row) return false;
  }
  int row = cursor.row - 1;
  RowScratch& r = rowScratch_;
  readRow(row, r.shownCells);
  for (const CellRun& run : runs) writeRun(run);
  readRow(row, r.wantedCells);
  wmove(stdscr, row, cursor.col - 1);
  if (!modelCells(r.shownCells, r.shown) || !modelCells(r.wantedCells, r.wanted)) return false;
  for (std::size_t col = 0; col < r.wanted.size(); ++col) {
    if (!same(r.shown[col], r.wanted[col]) &&
        pairAloneDiffers(r.shownCells[col], r.wantedCells[col])) {
      return false;
    }
  }
  std::optional<std::string> bytes = rowModel_->bytes(r.shown, r.wanted, row, cursor.col - 1);
  if (!bytes) return false;  // the runs are in stdscr: the refresh sends them
  wnoutrefresh(stdscr);
  libraryBehind_ = true;
  writeToTerminal(*bytes);
  if (options_.rowUpdateCount) ++*options_.rowUpdateCount;
  return true;
}

// Gives the library the refresh it missed, with its output going to
// /dev/null. Called before every refresh of the library's own and before it
// leaves, each of which brings it up to date: should /dev/null not open, that
// refresh sends the row that changed once more, and the terminal shows the
// same in more bytes. (A fault in the library meanwhile would write the
// terminal's exit sequence into /dev/null; the tty modes are still restored.)
void TerminalBackend::catchUpLibrary() {
  if (!libraryBehind_ || isendwin()) return;
  libraryBehind_ = false;
  withOutputToNull([] { doupdate(); });
}

double TerminalBackend::clock() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

void TerminalBackend::restore() {
  if (term_ && !isendwin()) {
    signals::OutputBusy busy;
    endwin();
  }
  signals::disarmRescue();
  std::fflush(stdout);
}

void TerminalBackend::hangUp() {
  // The terminal is gone: writing to it could only fail, so leave at once.
  ::_exit(128 + SIGHUP);
}

void TerminalBackend::endBySignal(int number) {
  signals::setEnding(number);
  pollfd terminal[2] = {{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, POLLOUT, 0}};
  int ready = ::poll(terminal, 2, 0);
  short gone = POLLHUP | POLLERR | POLLNVAL;
  bool there = ready >= 0 && !(terminal[0].revents & gone) && !(terminal[1].revents & gone);
  if (!there) signals::endBy(number);  // hung up: nothing to give back
  if (terminal[1].revents & POLLOUT) {
    // Restore as usual; should a write stall all the same, the alarm's
    // handler ends the program by `number` once the limit has passed.
    itimerval limit{};
    limit.it_value.tv_usec = kRestoreLimitUs;
    ::setitimer(ITIMER_REAL, &limit, nullptr);
    restore();
  } else {
    signals::rescue();  // output is stalled: only what needs no writing
  }
  std::fflush(stderr);
  signals::endBy(number);
}

void TerminalBackend::resize() {
  catchUpLibrary();
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  shown_.reset();
  paint();
}

void TerminalBackend::suspend() {
  catchUpLibrary();
  restore();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &standard, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stops here until the shell continues the program
  ::sigaction(SIGTSTP, &ours, nullptr);
  resize();  // the window may have changed meanwhile; repaints in any case
  signals::armRescue(shellModes_, exitSequence());
}

void TerminalBackend::handle(const signals::Batch& batch) {
  if (batch.end != 0) endBySignal(batch.end);
  if (batch.suspend) {
    suspend();
    // The continue signal that ended the stop asks for the repaint just done.
    signals::Batch after = signals::take();
    if (after.end != 0) endBySignal(after.end);
  } else if (batch.repaint && !isendwin()) {
    resize();
  }
}

// One key if one is waiting. Escape and another character that came with it
// (both waiting when the Escape is read, as a terminal sends Alt with a key)
// are one key, Alt with that key. A character that comes while the library
// still waits to see whether a key sequence follows the Escape (the escape
// delay) was typed after it: Escape, then that character, as two keys. A
// function key that came with the Escape is no Alt key: Escape, then the
// function key, as two keys.
std::optional<std::string> TerminalBackend::readKey() {
  if (heldKey_) {
    std::optional<std::string> key = std::move(heldKey_);
    heldKey_.reset();
    return key;
  }
  if (!inputMayBePending_) return std::nullopt;
  int waiting = bytesWaiting();
  wint_t ch = 0;
  int got = wget_wch(stdscr, &ch);
  inputMayBePending_ = got != ERR;
  // Input taken and no key given: the library may keep what it took (a key
  // that cut a character short goes back into its queue) where no poll of
  // the terminal can see it.
  libraryMayHold_ = got == ERR && waiting != 0;
  if (got == KEY_CODE_YES) {
    // The library's note of a resize that resize() has already repainted.
    if (ch == KEY_RESIZE) return std::nullopt;
    return keyOfCode(static_cast<int>(ch));
  }
  if (got != OK) return std::nullopt;
  if (ch != 0x1B || waiting < 2) return keyOfChar(static_cast<char32_t>(ch));
  wint_t next = 0;
  int more = wget_wch(stdscr, &next);
  if (more == OK) return keyOfAlt(static_cast<char32_t>(next));
  if (more == KEY_CODE_YES && next != KEY_RESIZE) heldKey_ = keyOfCode(static_cast<int>(next));
  return std::string(1, keys::kEscape);
}

std::string TerminalBackend::pollKey(double wakeAt) {
  double startedAt = wakeAt == kNoWakeUp ? 0 : clock();
  for (;;) {
    if (std::optional<std::string> key = readKey()) {
      // While the notice shows, the user cannot see what a key would do.
      if (!tooSmall_) return *key;
      if (options_.refusedHz > 0) tone(options_.refusedHz, options_.refusedTicks);
      continue;
    }
    int timeoutMs = wakeAt == kNoWakeUp ? -1 : waitTimeoutMs(wakeAt, clock(), startedAt);
    if (timeoutMs == 0) return "";
    // What the library may keep shows in no poll: read again after at most
    // the escape delay, whatever else the wait is for.
    if (libraryMayHold_ && (timeoutMs < 0 || timeoutMs > kEscapeDelayMs)) {
      timeoutMs = kEscapeDelayMs;
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals::wakeFd(), POLLIN, 0}};
    int ready = ::poll(fds, 2, timeoutMs);
    if (ready < 0 && errno != EINTR) hangUp();
    // A signal that arrived while the program was not waiting has written to
    // the pipe too, so this wait ends at once and handles it.
    if (ready < 0 || (fds[1].revents & POLLIN)) {
      handle(signals::take());
      inputMayBePending_ = true;  // a resize queues its own key
    }
    if (ready > 0 && hungUp(fds[0].revents)) hangUp();
    if ((fds[0].revents & POLLIN) || libraryMayHold_) inputMayBePending_ = true;
  }
}

void TerminalBackend::startProgram(const std::string& name, std::string& error) {
  endIfSignalled();
  const char* path = std::getenv("PATH");
  int code = 0;
  std::string found =
      findProgram(name, ownFolder(), path ? path : "/usr/local/bin:/usr/bin:/bin", code);
  if (!found.empty()) {
    // The sound device is closed and every other descriptor marked to close,
    // so the next program inherits only the terminal.
    player_.reset();
    closeAllButStandardOnExec();
    // The tty modes go back to the shell's, but the screen stays: the next
    // program paints over it without the shell's screen showing in between.
    reset_shell_mode();
    signals::disarmRescue();
    std::fflush(stdout);
    char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
    ::execv(found.c_str(), argv);
    code = errno;
    reset_prog_mode();
    signals::armRescue(shellModes_, exitSequence());
  }
  error = std::strerror(code);
}

void TerminalBackend::fail(const std::string& report) {
  // A signal that came meanwhile (during a long read, say) ends the program
  // as it would have, not with the report.
  endIfSignalled();
  restore();
  std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend(std::string programName, TerminalOptions options) {
  return std::make_unique<TerminalBackend>(std::move(programName), options);
}

}  // namespace console::terminal
