#include "console/terminal/signal_pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace console::terminal::signals {
namespace {

TEST(Signals, EverySignalThatEndsTheProcessIsTakenOver) {
  struct Row {
    int number;
    Kind kind;
  };
  const Row rows[] = {
      {SIGINT, Kind::terminate}, {SIGTERM, Kind::terminate}, {SIGHUP, Kind::hangUp},
      {SIGQUIT, Kind::fatal},    {SIGPIPE, Kind::fatal},     {SIGUSR1, Kind::fatal},
      {SIGALRM, Kind::fatal},    {SIGXCPU, Kind::fatal},     {SIGRTMIN, Kind::fatal},
      {SIGRTMAX, Kind::fatal},   {SIGSEGV, Kind::fault},     {SIGABRT, Kind::fault},
      {SIGTSTP, Kind::suspend},  {SIGCONT, Kind::repaint},   {SIGWINCH, Kind::repaint},
      {SIGCHLD, Kind::none},     {SIGTTIN, Kind::none},      {SIGURG, Kind::none},
  };
  for (const Row& row : rows) EXPECT_EQ(kindOf(row.number), row.kind) << strsignal(row.number);
}

// Asked of the system, not of a list: every signal whose default action ends
// the process (found by letting it end a child) is one the programs take over.
TEST(Signals, NoSignalThatEndsAProcessByDefaultEscapes) {
  for (int number = 1; number <= SIGRTMAX; ++number) {
    if (number == SIGKILL || number == SIGSTOP || number == SIGTRAP) continue;  // not ours
    if (number > SIGSYS && number < SIGRTMIN) continue;                         // no such signal
    pid_t child = ::fork();
    if (child == 0) {
      ::signal(number, SIG_DFL);
      sigset_t all;
      sigemptyset(&all);
      ::sigprocmask(SIG_SETMASK, &all, nullptr);
      ::raise(number);
      ::_exit(0);  // the default ignored it (or stopped and went on)
    }
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      continue;  // a stop signal: its default does not end the process
    }
    bool endsByDefault = WIFSIGNALED(status) && WTERMSIG(status) == number;
    if (endsByDefault) {
      EXPECT_NE(kindOf(number), Kind::none) << "signal " << number << ": " << strsignal(number);
    }
  }
}

TEST(Signals, ABatchEndsFirstThenSuspendsThenRepaintsOnce) {
  struct Row {
    const char* what;
    std::vector<int> pending;
    int end;
    bool suspend, repaint;
  };
  const Row rows[] = {
      {"nothing", {}, 0, false, false},
      {"a thousand resizes", std::vector<int>(1000, SIGWINCH), 0, false, true},
      {"resume and resize", {SIGCONT, SIGWINCH}, 0, false, true},
      {"interrupt before all else",
       {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGTSTP},
       SIGINT,
       true,
       true},
      {"terminate before hang-up", {SIGHUP, SIGTERM}, SIGTERM, false, false},
      {"hang-up before the others", {SIGQUIT, SIGHUP}, SIGHUP, false, false},
      {"others by number", {SIGUSR1, SIGQUIT}, SIGQUIT, false, false},
      {"suspend", {SIGTSTP}, 0, true, false},
      {"children need nothing", {SIGCHLD}, 0, false, false},
  };
  for (const Row& row : rows) {
    Batch batch = batchOf(row.pending);
    EXPECT_EQ(batch.end, row.end) << row.what;
    EXPECT_EQ(batch.suspend, row.suspend) << row.what;
    EXPECT_EQ(batch.repaint, row.repaint) << row.what;
  }
}

bool readable(int fd) {
  pollfd one{fd, POLLIN, 0};
  return ::poll(&one, 1, 0) == 1 && (one.revents & POLLIN);
}

TEST(Signals, PendingSignalsWakeThePipeAndAreTakenAtOnce) {
  std::string error;
  ASSERT_TRUE(install(error)) << error;
  take();
  EXPECT_FALSE(readable(wakeFd()));
  for (int i = 0; i < 100; ++i) ::raise(SIGWINCH);
  EXPECT_TRUE(readable(wakeFd()));
  EXPECT_FALSE(endPending());
  ::raise(SIGCONT);
  ::raise(SIGUSR2);
  EXPECT_TRUE(endPending());
  Batch batch = take();
  EXPECT_EQ(batch.end, SIGUSR2);
  EXPECT_TRUE(batch.repaint);
  EXPECT_FALSE(readable(wakeFd()));  // one batch drains the pipe
  EXPECT_FALSE(endPending());
  batch = take();
  EXPECT_EQ(batch.end, 0);
  EXPECT_FALSE(batch.repaint);
}

TEST(SignalsDeathTest, EndingSignalsEndTheProgramAsThatSignalWould) {
  EXPECT_EXIT(endBy(SIGTERM), testing::ExitedWithCode(143), "");
  EXPECT_EXIT(endBy(SIGHUP), testing::ExitedWithCode(129), "");
  EXPECT_EXIT(endBy(SIGUSR1), testing::KilledBySignal(SIGUSR1), "");
  EXPECT_EXIT(endBy(SIGPIPE), testing::KilledBySignal(SIGPIPE), "");
}

// A termination signal while the main flow is stuck in a write to the
// terminal ends the program from the handler.
TEST(SignalsDeathTest, TerminationWhileWritingEndsAtOnce) {
  EXPECT_EXIT(
      {
        std::string error;
        install(error);
        OutputBusy busy;
        ::raise(SIGTERM);
        std::_Exit(0);  // reached only if the handler left it to the main flow
      },
      testing::ExitedWithCode(143), "");
  // Or just before it: the handler left it to the main flow, which must not
  // begin a write that could stall.
  EXPECT_EXIT(
      {
        std::string error;
        install(error);
        ::raise(SIGTERM);
        OutputBusy busy;
        std::_Exit(0);
      },
      testing::ExitedWithCode(143), "");
}

// A source of `chunks` chunks of one byte each.
class Chunks : public ByteSource {
 public:
  explicit Chunks(int chunks) : left_(chunks) {}
  std::string_view next(std::string&) override { return left_-- > 0 ? "x" : ""; }

 private:
  int left_;
};

// A read in progress looks at the signals between its chunks: one that ends
// the program ends it there, as that signal would.
TEST(SignalsDeathTest, ALongReadEndsOnASignal) {
  EXPECT_EXIT(
      {
        std::string error;
        install(error);
        std::unique_ptr<ByteSource> file = checkedForSignals(std::make_unique<Chunks>(3), [] {
          if (endPending()) endBy(take().end);
        });
        std::string reason;
        if (file->next(reason) != "x") std::_Exit(2);
        ::raise(SIGTERM);
        file->next(reason);
        std::_Exit(0);  // the signal was not looked at
      },
      testing::ExitedWithCode(143), "");
}

// The tty modes of a pseudo-terminal as its master side sees them.
termios modesOf(int master) {
  termios modes{};
  ::tcgetattr(master, &modes);
  return modes;
}

// A fault gives the terminal back (modes, then the exit sequence written
// without waiting) before the process dies of it.
TEST(SignalsDeathTest, AFaultWhileEndingEndsAsTheFirstSignalWould) {
  EXPECT_EXIT(
      {
        std::string error;
        install(error);
        setEnding(SIGTERM);  // the program is ending by SIGTERM when the fault comes
        ::raise(SIGSEGV);
      },
      testing::ExitedWithCode(143), "");
}

TEST(SignalsDeathTest, AFaultTheParentIgnoredStillEndsTheProgram) {
  EXPECT_EXIT(
      {
        ::signal(SIGFPE, SIG_IGN);
        std::string error;
        install(error);
        ::raise(SIGFPE);
        ::_exit(0);  // went on: the fault was handed on to be ignored
      },
      testing::KilledBySignal(SIGFPE), "");
}

TEST(SignalsDeathTest, AFaultRestoresTheTerminalBeforeTheProcessDies) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios shell = modesOf(master);
  ASSERT_TRUE(shell.c_lflag & ICANON);
  EXPECT_EXIT(
      {
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        std::string error;
        install(error);
        termios raw = shell;
        cfmakeraw(&raw);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        armRescue(shell, "<bye>");
        std::abort();
      },
      testing::KilledBySignal(SIGABRT), "");
  EXPECT_TRUE(modesOf(master).c_lflag & ICANON);
  EXPECT_TRUE(modesOf(master).c_lflag & ECHO);
  char bytes[64] = {};
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  ssize_t got = ::read(master, bytes, sizeof bytes - 1);
  EXPECT_EQ(std::string(bytes, got > 0 ? got : 0), "<bye>");
  ::close(master);
  ::close(slave);
}

}  // namespace
}  // namespace console::terminal::signals
