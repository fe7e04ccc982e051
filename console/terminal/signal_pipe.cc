#include "console/terminal/signal_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace console::terminal::signals {
namespace {

constexpr int kSignals = 65;  // numbers 1 to 64 on Linux

int wakePipe[2] = {-1, -1};
std::array<std::atomic<bool>, kSignals> pending{};
std::atomic<bool> woken{false};                     // a byte is in the pipe since the last take()
std::atomic<int> endsPending{0};                    // ending signals noted since the last take()
std::atomic<int> busy{0};                           // the main flow is writing to the terminal
std::atomic<int> ending{0};                         // the signal the program is ending by
std::array<Kind, kSignals> kinds{};                 // filled by install(), read by the handler
std::array<struct sigaction, kSignals> previous{};  // for faults: the action to hand on to

std::atomic<bool> armed{false};
termios rescueModes{};
char exitBytes[256];
std::size_t exitLength = 0;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "signal handlers need lock-free atomics");

// From a handler, or just before a write that could stall: restores what can
// be restored without blocking and ends the program, by the signal it is
// already ending by if there is one, else by `number`.
[[noreturn]] void rescueAndEnd(int number) {
  rescue();
  int first = ending.load();
  endBy(first != 0 ? first : number);
}

void onSignal(int number, siginfo_t* info, void*) {
  int saved = errno;
  if (number <= 0 || number >= kSignals) return;
  Kind kind = kinds[number];
  if (kind == Kind::fault) {
    // Already ending by another signal: the program ends as that one would.
    if (ending.load() != 0) rescueAndEnd(number);
    // Restore, then let the default (or a handler that was there before, such
    // as a sanitizer's) take its course: a real fault happens again on return,
    // a sent one is sent again.
    rescue();
    ::sigaction(number, &previous[number], nullptr);
    if (info == nullptr || info->si_code <= 0) ::raise(number);
    errno = saved;
    return;
  }
  pending[number].store(true);
  if (ends(kind)) endsPending.fetch_add(1);
  if (!woken.exchange(true)) {
    char byte = static_cast<char>(number);
    ssize_t ignored = ::write(wakePipe[1], &byte, 1);
    (void)ignored;
  }
  if (ends(kind) && busy.load() > 0) {
    // The main flow may be stuck in a write to a stalled terminal.
    rescueAndEnd(number);
  }
  errno = saved;
}

void catchSignal(int number) {
  struct sigaction action {};
  action.sa_sigaction = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  ::sigaction(number, &action, &previous[number]);
  // A fault the parent ignored is not handed on to be ignored: the program
  // would go on, on a terminal already given back.
  if (kindOf(number) == Kind::fault && previous[number].sa_handler == SIG_IGN) {
    previous[number].sa_handler = SIG_DFL;
    previous[number].sa_flags &= ~SA_SIGINFO;
  }
}

}  // namespace

Kind kindOf(int number) {
  switch (number) {
    case SIGINT:
    case SIGTERM:
      return Kind::terminate;
    case SIGHUP:
      return Kind::hangUp;
    case SIGTSTP:
      return Kind::suspend;
    case SIGCONT:
    case SIGWINCH:
      return Kind::repaint;
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGSYS:
      return Kind::fault;
    case SIGQUIT:
    case SIGUSR1:
    case SIGUSR2:
    case SIGPIPE:
    case SIGALRM:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGVTALRM:
    case SIGPROF:
    case SIGIO:
    case SIGPWR:
#ifdef SIGSTKFLT
    case SIGSTKFLT:
#endif
      return Kind::fatal;
    default:
      break;
  }
  // Real-time signals end the process by default too.
  if (number >= SIGRTMIN && number <= SIGRTMAX) return Kind::fatal;
  // Left alone: KILL and STOP cannot be caught, TTIN and TTOU stop, CHLD, URG
  // and TRAP (debuggers) need nothing.
  return Kind::none;
}

Batch batchOf(std::span<const int> numbers) {
  Batch batch;
  auto rank = [](int number) {
    switch (number) {
      case SIGINT:
        return 0;
      case SIGTERM:
        return 1;
      case SIGHUP:
        return 2;
      default:
        return 3 + number;
    }
  };
  for (int number : numbers) {
    Kind kind = kindOf(number);
    if (ends(kind)) {
      if (batch.end == 0 || rank(number) < rank(batch.end)) batch.end = number;
    } else if (kind == Kind::suspend) {
      batch.suspend = true;
    } else if (kind == Kind::repaint) {
      batch.repaint = true;
    }
  }
  return batch;
}

bool install(std::string& error) {
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  for (int number = 1; number < kSignals; ++number) {
    Kind kind = kindOf(number);
    kinds[number] = kind;
    if (kind == Kind::none) continue;
    struct sigaction now {};
    if (::sigaction(number, nullptr, &now) != 0) continue;
    bool always = number == SIGINT || number == SIGTERM || kind == Kind::fault;
    if (now.sa_handler == SIG_IGN && !always) continue;
    catchSignal(number);
  }
  return true;
}

int wakeFd() {
  return wakePipe[0];
}

Batch take() {
  woken.store(false);
  char bytes[64];
  while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
  endsPending.store(0);
  int numbers[kSignals];
  std::size_t count = 0;
  for (int number = 1; number < kSignals; ++number) {
    if (pending[number].exchange(false)) numbers[count++] = number;
  }
  return batchOf(std::span<const int>(numbers, count));
}

bool endPending() {
  return endsPending.load(std::memory_order_relaxed) > 0;
}

namespace {

class CheckedSource : public ByteSource {
 public:
  CheckedSource(std::unique_ptr<ByteSource> source, std::function<void()> check)
      : source_(std::move(source)), check_(std::move(check)) {}
  std::string_view next(std::string& error) override {
    check_();
    return source_->next(error);
  }

 private:
  std::unique_ptr<ByteSource> source_;
  std::function<void()> check_;
};

}  // namespace

std::unique_ptr<ByteSource> checkedForSignals(std::unique_ptr<ByteSource> source,
                                              std::function<void()> endIfSignalled) {
  return std::make_unique<CheckedSource>(std::move(source), std::move(endIfSignalled));
}

void armRescue(const termios& shellModes, std::string_view exitSequence) {
  armed.store(false);
  rescueModes = shellModes;
  exitLength = std::min(exitSequence.size(), sizeof exitBytes - 1);
  std::memcpy(exitBytes, exitSequence.data(), exitLength);
  armed.store(true);
}

void disarmRescue() {
  armed.store(false);
}

void rescue() {
  if (!armed.exchange(false)) return;
  int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0 && exitLength > 0) {
    ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    ssize_t ignored = ::write(STDOUT_FILENO, exitBytes, exitLength);
    (void)ignored;
    ::fcntl(STDOUT_FILENO, F_SETFL, flags);
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &rescueModes);
}

OutputBusy::OutputBusy() {
  busy.fetch_add(1);
  // A signal that came just before was left to the main flow, which is about
  // to write and might stall there: it ends the program now instead.
  if (endPending()) {
    Batch batch = take();
    if (batch.end != 0) rescueAndEnd(batch.end);
  }
}

OutputBusy::~OutputBusy() {
  busy.fetch_sub(1);
}

void setEnding(int number) {
  ending.store(number);
}

void endBy(int number) {
  if (number == SIGINT || number == SIGTERM || number == SIGHUP) ::_exit(128 + number);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(number, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(number);
  ::_exit(128 + number);  // not reached for a signal that ends the process
}

}  // namespace console::terminal::signals
