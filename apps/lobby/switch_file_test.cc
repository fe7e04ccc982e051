/*
 * Checks the replacement on real files in a scratch folder: the contents, the permissions, and
 * what is left after a failure.
 */
#include "apps/lobby/switch_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/scratch_folder.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;

class SwitchFileTest : public testing::Test {
 protected:
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Counts direct entries only, so a forgotten temporary file beside SWITCH shows up as one more.
  int entries() { return static_cast<int>(std::distance(fs::directory_iterator(dir_), {})); }
  drill::testing::ScratchFolder scratch_;
  const fs::path dir_ = scratch_.path();
};

TEST_F(SwitchFileTest, ReplacesTheWholeFileAndLeavesNothingElse) {
  // Longer than the new contents, so leftover bytes would show. The unnamed stream closes, and so
  // flushes, at the end of the statement.
  std::ofstream(dir_ / "SWITCH") << "an older and much longer hand-off\r\n";
  std::string error;
  ASSERT_TRUE(replaceFile((dir_ / "SWITCH").string(), "D\r\n", error)) << error;
  EXPECT_EQ(read(dir_ / "SWITCH"), "D\r\n");
  EXPECT_EQ(entries(), 1);
}

TEST_F(SwitchFileTest, TheFileIsReadableByAllWhateverTheUmask) {
  mode_t old = ::umask(077);
  std::string error;
  bool ok = replaceFile((dir_ / "SWITCH").string(), "A\r\n", error);
  ::umask(old);
  // The umask is already restored here, since a failed ASSERT leaves the test at once and would
  // pass 077 on to later tests.
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(fs::status(dir_ / "SWITCH").permissions(), fs::perms(0644));
}

TEST_F(SwitchFileTest, FailureKeepsTheOldFile) {
  std::string error;
  // With no folder to hold it, the temporary file cannot even be created.
  EXPECT_FALSE(replaceFile((dir_ / "missing" / "SWITCH").string(), "A\r\n", error));
  EXPECT_EQ(error, "No such file or directory");
  // A folder in the way: the rename fails after the temporary file was written.
  fs::create_directory(dir_ / "SWITCH");
  std::ofstream(dir_ / "SWITCH" / "inside") << "x";
  EXPECT_FALSE(replaceFile((dir_ / "SWITCH").string(), "A\r\n", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(entries(), 1);  // no temporary file left behind
}

}  // namespace
}  // namespace lobby
