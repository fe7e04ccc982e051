/*
 * Makes an editable copy of the courseware sources. installedSources finds a folder to copy from,
 * and initCourseware copies from the folder it is given, with one lower-case subfolder for each
 * edition that has sources. The target is checked before anything is written, so existing work is
 * left alone. File system calls report through an error_code, which lets faults end in a message
 * and status 1.
 */
#include "tools/drillkit/init.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <vector>

#include "drill/version.h"
#include "tools/drillkit/content_name.h"

namespace drillkit {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string_view text) {
  std::string result(text);
  // std::tolower is undefined for negative values other than EOF, so each character passes through
  // unsigned char first.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// The sources of one program's folder, sorted by name.
std::vector<fs::path> sourcesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  // A folder that is missing or cannot be opened gives an empty range here, so the caller gets no
  // sources and not an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    // The extension must match exactly: "VRB2A1.txt~" has the extension ".txt~" and is passed
    // over.
    if (entry.is_regular_file(error) && entry.path().extension() == ".txt") {
      found.push_back(entry.path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

fs::path installedSources() {
  std::error_code error;
  // On Linux this link names the running program's own file, so the result does not depend on the
  // current folder or on how the program was called.
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    fs::path installed = (exe.parent_path() / drill::kSourcesDirFromBinDir).lexically_normal();
    if (fs::is_directory(installed, error)) return installed;
  }
  return drill::kSourceTreeCourseware;
}

int initCourseware(const fs::path& from, const fs::path& dir, std::ostream& out,
                   std::ostream& err) {
  std::error_code error;
  // A plain file at `dir` is refused as well, and so is a folder whose content cannot be listed,
  // since is_empty then returns false.
  if (fs::exists(dir, error) && !(fs::is_directory(dir, error) && fs::is_empty(dir, error))) {
    err << "drillkit: " << dir.string()
        << ": already exists and is not an empty folder; init copies the sources into a new "
           "folder\n";
    return 1;
  }
  int copied = 0;
  std::string perProgram;
  for (const drill::Edition* edition : allEditions()) {
    std::string name = lower(edition->program);
    std::vector<fs::path> sources = sourcesIn(from / name);
    if (sources.empty()) continue;
    fs::create_directories(dir / name, error);
    for (const fs::path& source : sources) {
      // copy_file without options does not overwrite: a target that already exists is an error.
      // Files copied before a failure stay in `dir`.
      if (!fs::copy_file(source, dir / name / source.filename(), error)) {
        err << "drillkit: cannot copy " << source.string() << " to " << (dir / name).string()
            << ": " << error.message() << "\n";
        return 1;
      }
    }
    copied += static_cast<int>(sources.size());
    perProgram += (perProgram.empty() ? "" : ", ") + name + "/ " + std::to_string(sources.size());
  }
  // `dir` has not been created at this point, because folders are made only for programs with
  // sources.
  if (copied == 0) {
    err << "drillkit: no courseware sources in " << from.string()
        << " (they are installed with the drills, in share/drill/sources)\n";
    return 1;
  }
  fs::copy_file(from / "FORMAT.md", dir / "FORMAT.md", error);  // the format, when it is there
  out << "drillkit: copied " << copied << " sources (" << perProgram << ") from " << from.string()
      << " into " << dir.string() << "\n"
      << "Next: edit a source, then build it, check it and play it:\n"
      << "  drillkit build -o " << (dir / "built").string() << " " << (dir / "drilla").string()
      << "/VRB2A1.txt\n"
      << "  drillkit check --partial " << (dir / "built").string() << "\n"
      << "  drill --courseware " << (dir / "built").string() << "\n";
  return 0;
}

}  // namespace drillkit
