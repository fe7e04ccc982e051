/*
 * Checks the search order, the two error codes, empty PATH entries and refused names against real
 * files named LOBBY in a scratch folder. Where LOBBY lies and whether it may be executed decide
 * each result.
 */
#include "console/terminal/program_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"

namespace console::terminal {
namespace {

namespace fs = std::filesystem;

class ProgramPath : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"own", "bin1", "bin2"}) fs::create_directory(root_ / dir);
  }
  std::string dir(const char* name) { return (root_ / name).string(); }
  void makeFile(const char* folder, mode_t mode) {
    std::string path = dir(folder) + "/LOBBY";
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), mode);
  }
  drill::testing::ScratchFolder scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  const fs::path root_ = scratch_.path();
};

TEST_F(ProgramPath, OwnFolderComesBeforePath) {
  makeFile("own", 0755);
  makeFile("bin1", 0755);
  int error = 0;
  EXPECT_EQ(findProgram("LOBBY", dir("own"), dir("bin1"), error), dir("own") + "/LOBBY");
  // bin2 holds nothing, neither as own folder nor as first PATH entry, so the search goes on to
  // bin1.
  EXPECT_EQ(findProgram("LOBBY", dir("bin2"), dir("bin2") + ":" + dir("bin1"), error),
            dir("bin1") + "/LOBBY");
}

TEST_F(ProgramPath, MissingAndNotExecutable) {
  int error = 0;
  // The empty entry searches the working directory, so this needs no LOBBY there.
  EXPECT_EQ(findProgram("LOBBY", dir("own"), dir("bin1") + "::" + dir("bin2"), error), "");
  EXPECT_EQ(error, ENOENT);
  makeFile("bin2", 0644);
  EXPECT_EQ(findProgram("LOBBY", dir("own"), dir("bin1") + ":" + dir("bin2"), error), "");
  EXPECT_EQ(error, EACCES);
  fs::create_directory(dir("bin1") + "/LOBBY");  // a folder is never a program
  EXPECT_EQ(findProgram("LOBBY", dir("bin1"), "", error), "");
}

TEST_F(ProgramPath, AnEmptyEntryIsTheCurrentFolder) {
  makeFile("bin2", 0755);
  fs::path before = fs::current_path();
  fs::current_path(dir("bin2"));
  int error = 0;
  for (const std::string& path :
       {dir("bin1") + "::" + dir("own"), ":" + dir("bin1"), dir("bin1") + ":"}) {
    EXPECT_EQ(findProgram("LOBBY", dir("own"), path, error), "./LOBBY") << path;
  }
  // LOBBY still lies in the current folder, but without an empty entry that folder is not
  // searched.
  EXPECT_EQ(findProgram("LOBBY", dir("own"), dir("bin1"), error), "");
  fs::current_path(before);
}

TEST_F(ProgramPath, NamesWithSlashesAreRefused) {
  makeFile("own", 0755);
  int error = 0;
  // bin1/../own/LOBBY exists and is executable, so only the check for slashes refuses it.
  EXPECT_EQ(findProgram("../own/LOBBY", dir("bin1"), dir("bin1"), error), "");
}

}  // namespace
}  // namespace console::terminal
