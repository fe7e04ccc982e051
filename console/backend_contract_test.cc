// The Backend contract from the caller's side, held against the back ends that
// can run here: the memory back end the engine tests stand on, and the file
// opening of the terminal back end (its key wait and clock need a terminal and
// are held by the terminal suites).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "console/backend.h"
#include "console/console.h"
#include "console/posix_file.h"
#include "tests/support/memory_backend.h"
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

// --- the key wait and the clock: the memory back end ---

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
