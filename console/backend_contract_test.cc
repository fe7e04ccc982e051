// The Backend contract from the caller's side, held against both back ends:
// the memory back end the engine tests stand on, and the terminal back end
// (its file opening directly, its clock and key wait on a pseudo-terminal).
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "console/backend.h"
#include "console/console.h"
#include "console/posix_file.h"
#include "console/terminal/terminal_backend.h"
#include "console/memory/memory_backend.h"
#include "tests/support/scratch_folder.h"

namespace console {
namespace {

// --- opening and reading files: both back ends ---

struct FileSide {
  std::string name;
  // Makes a file `name` holding `contents`; returns how to open it.
  std::function<std::function<std::unique_ptr<ByteSource>(std::string&)>(
      const std::string& name, const std::string& contents)>
      make;
  // Shown by GoogleTest (and in ctest's list) in place of the bytes.
  friend void PrintTo(const FileSide& side, std::ostream* out) { *out << side.name; }
};

class FileContract : public ::testing::TestWithParam<FileSide> {};

std::string readAll(ByteSource& source, std::string& error) {
  std::string all;
  for (std::string_view bytes = source.next(error); !bytes.empty(); bytes = source.next(error)) {
    all += bytes;
  }
  return all;
}

TEST_P(FileContract, ContentsComeBackWholeThenTheEndStays) {
  std::string contents(70000, 'x');
  contents[0] = '\0';
  contents.back() = '\xFF';
  auto open = GetParam().make("SK2B1", contents);
  std::string error;
  std::unique_ptr<ByteSource> source = open(error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(readAll(*source, error), contents);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(source->next(error).empty()) << "the end stays the end";
}

TEST_P(FileContract, MissingFileIsRefusedWithItsReason) {
  auto open = GetParam().make("", "");
  std::string error;
  EXPECT_EQ(open(error), nullptr);
  EXPECT_EQ(error, "No such file or directory");
}

drill::testing::ScratchFolder& scratch() {
  static drill::testing::ScratchFolder folder;
  return folder;
}

INSTANTIATE_TEST_SUITE_P(
    BothBackEnds, FileContract,
    ::testing::Values(FileSide{"memory",
                               [](const std::string& name, const std::string& contents) {
                                 auto backend = std::make_shared<MemoryBackend>();
                                 if (!name.empty()) backend->create(name, contents);
                                 backend->setReadChunk(1000);
                                 return [backend, name](std::string& error) {
                                   return backend->openFile(name.empty() ? "MISSING" : name, error);
                                 };
                               }},
                      FileSide{"terminal",
                               [](const std::string& name, const std::string& contents) {
                                 std::string path = name.empty()
                                                        ? (scratch() / "MISSING").string()
                                                        : scratch().write(name, contents).string();
                                 return [path](std::string& error) {
                                   return openPosixFile(path, error);
                                 };
                               }}),
    [](const ::testing::TestParamInfo<FileSide>& side) { return side.param.name; });

// --- the key wait and the clock: both back ends ---

// What a wait contract case does to the back end from outside.
struct Outside {
  // `seconds` may pass while the caller waits (the memory back end's clock
  // moves only when told; real time passes by itself).
  std::function<void(double seconds)> timePasses;
  // A key is typed now, before the caller polls.
  std::function<void(const std::string& key)> typeNow;
  // While the caller waits with no wake-up time, the window is resized and
  // the program continued (signals the wait handles and goes on waiting),
  // then a key is typed.
  std::function<void(const std::string& key)> typeAfterSignals;
};

// The failures of one case, as text: the terminal side runs in a child
// process and hands them back on its standard error.
struct Checks {
  std::string failures;
  void that(bool holds, const std::string& what) {
    if (!holds) failures += what + "\n";
  }
};

using WaitCase = std::function<void(Backend&, Outside&, Checks&)>;

struct WaitSide {
  std::string name;
  std::function<void(const WaitCase&)> run;
  friend void PrintTo(const WaitSide& side, std::ostream* out) { *out << side.name; }
};

class WaitContract : public ::testing::TestWithParam<WaitSide> {};

// Seconds from `wakeAt` to the clock reading `now`, across midnight.
double pastWakeUp(double now, double wakeAt) {
  return std::remainder(now - wakeAt, 86400.0);
}

TEST_P(WaitContract, ClockReadsWithinTheDay) {
  GetParam().run([](Backend& backend, Outside& outside, Checks& checks) {
    for (int i = 0; i < 3; ++i) {
      double now = backend.clock();
      checks.that(now >= 0 && now < 86400, "clock() read " + std::to_string(now));
      outside.timePasses(0.01);
      backend.pollKey(backend.clock() + 0.01);
    }
  });
}

TEST_P(WaitContract, AWaitWithAWakeUpTimeEndsThereAndNeverBefore) {
  GetParam().run([](Backend& backend, Outside& outside, Checks& checks) {
    // Longer than one poll of the terminal back end, which waits a second at
    // most at a time.
    double wakeAt = backend.clock() + 1.0625;
    outside.timePasses(2);
    std::string key = backend.pollKey(wakeAt);
    checks.that(key.empty(), "a wait with no key returned '" + key + "'");
    double late = pastWakeUp(backend.clock(), wakeAt);
    checks.that(late >= 0, "the wait ended " + std::to_string(-late) + " s early");
    // Due already: no wait at all (were it taken as tomorrow's, the case
    // would never end).
    outside.timePasses(0);
    key = backend.pollKey(backend.clock() - 1);
    checks.that(key.empty(), "a wait already due returned '" + key + "'");
    // A key ends a wait at once, however far its wake-up time.
    outside.typeNow("X");
    key = backend.pollKey(backend.clock() + 3600);
    checks.that(key == "X", "a wait with a key typed returned '" + key + "'");
  });
}

TEST_P(WaitContract, AWaitWithNoWakeUpTimeReturnsOnlyWithAKey) {
  GetParam().run([](Backend& backend, Outside& outside, Checks& checks) {
    outside.typeAfterSignals("Y");
    std::string key = backend.pollKey(kNoWakeUp);
    checks.that(key == "Y", "the wait returned '" + key + "'");
  });
}

void onMemory(const WaitCase& run) {
  MemoryBackend backend;
  backend.setClock(86399.875);  // so the cases cross midnight
  Outside outside{
      [&](double seconds) { backend.wait(seconds); },
      [&](const std::string& key) { backend.press({key}); },
      [&](const std::string& key) { backend.wait(2).wait(0).press({key}); },
  };
  Checks checks;
  run(backend, outside, checks);
  EXPECT_EQ(checks.failures, "");
}

// Runs `run` on the terminal back end with the pseudo-terminal `slave` as
// standard input and output, writing the failures to standard error; ends
// the process with status 0 when there were none.
[[noreturn]] void runOnPseudoTerminal(int master, int slave, const WaitCase& run) {
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::setenv("TERM", "xterm", 1);
  std::thread typist;
  Outside outside{
      [](double) {},
      [&](const std::string& key) { (void)!::write(master, key.data(), key.size()); },
      [&](const std::string& key) {
        winsize larger{};
        larger.ws_row = 30;
        larger.ws_col = 100;
        ::ioctl(master, TIOCSWINSZ, &larger);
        ::raise(SIGWINCH);
        ::raise(SIGCONT);
        // Typed once the caller is likely waiting; earlier only makes the
        // case easier, never wrong.
        typist = std::thread([master, key] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          (void)!::write(master, key.data(), key.size());
        });
      },
  };
  Checks checks;
  {
    std::unique_ptr<Backend> backend = terminal::makeTerminalBackend("DRILLA", {});
    run(*backend, outside, checks);
    if (typist.joinable()) typist.join();
  }
  std::fputs(checks.failures.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(checks.failures.empty() ? 0 : 1);
}

// The terminal back end on a pseudo-terminal of 80 x 25, in a child process
// since it takes over the process's terminal, signals and exit.
void onTerminal(const WaitCase& run) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  EXPECT_EXIT(runOnPseudoTerminal(master, slave, run), ::testing::ExitedWithCode(0), "");
  ::close(master);
  ::close(slave);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, WaitContract,
                         ::testing::Values(WaitSide{"memory", onMemory},
                                           WaitSide{"terminal", onTerminal}),
                         [](const ::testing::TestParamInfo<WaitSide>& side) {
                           return side.param.name;
                         });

// --- the key wait and the clock: the memory back end's own script ---

TEST(MemoryBackendContract, PollWithoutWakeUpReturnsOnlyWithAKey) {
  MemoryBackend backend;
  backend.setClock(100);
  backend.wait(5).wait(0).press({"A"}).wait(3);
  EXPECT_EQ(backend.pollKey(kNoWakeUp), "A");
  EXPECT_DOUBLE_EQ(backend.clock(), 105);
  EXPECT_THROW(backend.pollKey(kNoWakeUp), MemoryBackend::ScriptEnded) << "never an empty key";
  EXPECT_DOUBLE_EQ(backend.clock(), 108);
}

TEST(MemoryBackendContract, WaitStopsAtEachWakeUpTime) {
  MemoryBackend backend;
  backend.setClock(100.25);
  backend.wait(2.5).press({"A"});
  EXPECT_EQ(backend.pollKey(100.25), "") << "a wake-up time now: no wait";
  EXPECT_DOUBLE_EQ(backend.clock(), 100.25);
  EXPECT_EQ(backend.pollKey(101), "");
  EXPECT_DOUBLE_EQ(backend.clock(), 101);
  EXPECT_EQ(backend.pollKey(102), "");
  EXPECT_DOUBLE_EQ(backend.clock(), 102);
  EXPECT_EQ(backend.pollKey(103), "A") << "the key comes before the next wake-up time";
  EXPECT_DOUBLE_EQ(backend.clock(), 102.75);
}

TEST(MemoryBackendContract, ClockGoesBackAtMidnightAndWakeUpsHoldAcrossIt) {
  MemoryBackend backend;
  backend.setClock(86399.5);
  backend.wait(3);
  EXPECT_EQ(backend.pollKey(86400), "");
  EXPECT_DOUBLE_EQ(backend.clock(), 0);
  EXPECT_EQ(backend.pollKey(86401), "") << "worked out before midnight: one second ahead";
  EXPECT_DOUBLE_EQ(backend.clock(), 1);
  EXPECT_EQ(backend.pollKey(86400.5), "") << "worked out before midnight and past: no wait";
  EXPECT_DOUBLE_EQ(backend.clock(), 1);
}

TEST(MemoryBackendContract, FaultsOnDemand) {
  MemoryBackend backend;
  backend.create("SK2B1", "abcdef");
  backend.setReadChunk(4);
  backend.failReadAt("SK2B1", 5, "Input/output error");
  std::string error;
  std::unique_ptr<ByteSource> source = backend.openFile("SK2B1", error);
  ASSERT_TRUE(source);
  EXPECT_EQ(readAll(*source, error), "abcde");
  EXPECT_EQ(error, "Input/output error");

  backend.failStart("LOBBY", "Permission denied");
  error.clear();
  backend.startProgram("LOBBY", error);
  EXPECT_EQ(error, "Permission denied");
  EXPECT_FALSE(backend.started);
  EXPECT_THROW(backend.startProgram("DRILLA", error), MemoryBackend::ProgramStarted);
}

TEST(ConsoleReports, ProgramThatCannotStart) {
  MemoryBackend backend;
  Console con(backend, "DRILLB");
  backend.failStart("LOBBY", "No such file or directory");
  EXPECT_THROW(con.startProgram("LOBBY"), MemoryBackend::Failed);
  EXPECT_EQ(backend.failure.value_or(""), "DRILLB: LOBBY: cannot start: No such file or directory");
}

}  // namespace
}  // namespace console
