#include "console/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace console {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/replace_file_XXXXXX";
    // mkdtemp fills in the X characters in place, so the pattern must be a writable array.
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Hidden files are counted too, so a leftover temporary would show up here.
  int entries() { return static_cast<int>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFileWithMode0644AndLeavesNothingElse) {
  std::ofstream(dir_ / "SWITCH") << "an older and much longer hand-off\r\n";
  std::string error;
  // This umask would cut a mode passed to open down to 0600, so 0644 can only come from the
  // fchmod.
  mode_t old = ::umask(077);
  bool ok = replaceFile((dir_ / "SWITCH").string(), "D\r\n", error);
  ::umask(old);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(read(dir_ / "SWITCH"), "D\r\n");
  EXPECT_EQ(fs::status(dir_ / "SWITCH").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(entries(), 1);
}

TEST_F(ReplaceFileTest, FailureKeepsTheOldFile) {
  std::string error;
  // The sweep returns quietly when it cannot open the folder; the error comes from creating the
  // temporary file.
  EXPECT_FALSE(replaceFile((dir_ / "missing" / "SWITCH").string(), "A\r\n", error));
  EXPECT_EQ(error, "No such file or directory");
  // A folder in the way: the rename fails after the temporary file was written.
  fs::create_directory(dir_ / "SWITCH");
  std::ofstream(dir_ / "SWITCH" / "inside") << "x";
  EXPECT_FALSE(replaceFile((dir_ / "SWITCH").string(), "A\r\n", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(entries(), 1);  // no temporary file left behind
}

TEST_F(ReplaceFileTest, TheNextWriteRemovesStraysOfWritersThatAreGone) {
  // A writer killed before its rename: its process is gone, its file is not.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  std::string stray = temporaryFileFor((dir_ / "VRB2A16").string(), child);
  std::ofstream(stray) << "half a file";
  // One of a writer still running, and files that only look alike, stay.
  std::string live = temporaryFileFor((dir_ / "SK2B1").string(), ::getppid());
  std::ofstream(live) << "being written";
  fs::path notHidden = dir_ / ("notes.tmp." + std::to_string(child));  // a user's own file
  std::ofstream(notHidden) << "not hidden: not ours";
  EXPECT_EQ(fs::path(stray).filename().string(), ".VRB2A16.tmp." + std::to_string(child));
  // Another user's stray of a writer that is gone is theirs to remove.
  std::string others = temporaryFileFor((dir_ / "SK2B2").string(), child);
  std::ofstream(others) << "another user's";
  bool asRoot = ::geteuid() == 0 && ::chown(others.c_str(), 65534, 65534) == 0;

  std::string error;
  ASSERT_TRUE(replaceFile((dir_ / "SWITCH").string(), "A\r\n", error)) << error;
  EXPECT_FALSE(fs::exists(stray));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(notHidden));
  if (asRoot) {
    EXPECT_TRUE(fs::exists(others));
  }
}

TEST_F(ReplaceFileTest, AStrayWithTheWritersOwnProcessIdDoesNotBlockTheWrite) {
  // Left by an earlier process that had this process's id.
  std::string stray = temporaryFileFor((dir_ / "SWITCH").string(), ::getpid());
  std::ofstream(stray) << "half a file of long ago";
  std::string error;
  ASSERT_TRUE(replaceFile((dir_ / "SWITCH").string(), "B\r\n", error)) << error;
  EXPECT_EQ(read(dir_ / "SWITCH"), "B\r\n");
  EXPECT_EQ(entries(), 1);
}

// A write script: an interruption, a short write, then `lastWrite` with a
// stale errno set, which must not be what is reported.
int writeStep = 0;
ssize_t lastWrite = 0;
ssize_t scriptedWrite(int, const void*, std::size_t size) {
  switch (writeStep++) {
    case 0:
      errno = EINTR;
      return -1;
    case 1:
      return static_cast<ssize_t>(size / 2);
    default:
      errno = ENOENT;
      return lastWrite;
  }
}

// A write that takes nothing fails with its own reason, never an earlier
// errno; a failing write keeps its errno; a short write is continued.
TEST(WriteAll, ReportsTheReasonOfEveryWayAWriteEnds) {
  struct Case {
    ssize_t last;
    int failedErrno;  // 0: the write succeeds
  };
  for (const Case& c : {Case{0, EIO}, Case{-1, ENOENT}, Case{2, 0}}) {
    SCOPED_TRACE(c.last);
    writeStep = 0;
    lastWrite = c.last;
    errno = 0;
    bool ok = writeAll(3, "abcd", scriptedWrite);
    EXPECT_EQ(ok, c.failedErrno == 0);
    if (!ok) {
      EXPECT_EQ(errno, c.failedErrno);
    }
  }
}

}  // namespace
}  // namespace console
