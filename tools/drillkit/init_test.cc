/*
 * Tests copying the sources into a new folder, mostly by calling initCourseware on a small made-up
 * set, and at the end through the command line. The tests check the files that arrive as well as
 * the messages and the status.
 */
#include "tools/drillkit/init.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tools/drillkit/cli.h"
#include "tools/drillkit/test_support.h"

namespace drillkit {
namespace {

class Init : public testing::ScratchDir {
 protected:
  // A folder of installed sources: a group of each program, the format, and
  // files that are no sources (an editor's backup, notes).
  std::string sources() {
    write("from/drilla/VRB2A1.txt", "question 1\n");
    write("from/drilla/VRB2A1.txt~", "an editor's backup\n");
    write("from/drilla/notes.md", "notes\n");
    write("from/drillb/SK2B13.txt", "question 1\n");
    write("from/FORMAT.md", "the format\n");
    return path("from");
  }
  // A test's calls all append to these two streams, so a test that checks a later message in full
  // clears err_ first.
  std::ostringstream out_, err_;
};

TEST_F(Init, CopiesTheSourcesOfEachProgramAndTheFormat) {
  ASSERT_EQ(initCourseware(sources(), path("mine"), out_, err_), 0) << err_.str();
  // Only the first line is compared. The two sources are counted, but FORMAT.md is not.
  EXPECT_EQ(out_.str().substr(0, out_.str().find('\n')),
            "drillkit: copied 2 sources (drilla/ 1, drillb/ 1) from " + path("from") + " into " +
                path("mine"));
  namespace fs = std::filesystem;
  // Listing the whole target shows that the backup and notes.md were left out. Sorting is needed
  // because directory iteration has no fixed order.
  std::vector<std::string> copied;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(path("mine")))
    if (e.is_regular_file()) copied.push_back(fs::relative(e.path(), path("mine")).string());
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied,
            (std::vector<std::string>{"FORMAT.md", "drilla/VRB2A1.txt", "drillb/SK2B13.txt"}));
  EXPECT_EQ(err_.str(), "");
}

TEST_F(Init, TakesANewOrEmptyFolderOnly) {
  std::string from = sources();
  std::filesystem::create_directories(path("empty"));
  EXPECT_EQ(initCourseware(from, path("empty"), out_, err_), 0) << err_.str();

  // Writing this file makes "used" a folder that is not empty, which must be refused with status
  // 1.
  write("used/VRB2A1.txt", "a teacher's own edit\n");
  EXPECT_EQ(initCourseware(from, path("used"), out_, err_), 1);
  EXPECT_EQ(err_.str(), "drillkit: " + path("used") +
                            ": already exists and is not an empty folder; init copies the sources "
                            "into a new folder\n");
  // A "drilla" folder here would mean that copying had begun before the target was checked.
  EXPECT_FALSE(std::filesystem::exists(path("used/drilla")));  // nothing written over

  err_.str("");
  // A missing source folder gives the same message as one without sources, since both yield an
  // empty list for each program.
  EXPECT_EQ(initCourseware(path("nowhere"), path("new"), out_, err_), 1);
  EXPECT_EQ(err_.str().rfind("drillkit: no courseware sources in " + path("nowhere"), 0), 0u)
      << err_.str();
}

// No folder, two folders and an option in place of the folder must each give status 2 and the same
// message. The last check shows that the two-folder call did not create its first folder.
TEST_F(Init, TheCommandTakesOneFolderAndNoOption) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"init"}, {"init", path("a"), path("b")}, {"init", "--force"}}) {
    err_.str("");
    EXPECT_EQ(runDrillkit(args, out_, err_), 2) << args.size();
    EXPECT_NE(err_.str().find("init takes one folder"), std::string::npos) << err_.str();
  }
  EXPECT_FALSE(std::filesystem::exists(path("a")));
}

}  // namespace
}  // namespace drillkit
