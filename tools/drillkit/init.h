// `drillkit init`: a teacher's own copy of the courseware sources, ready to
// edit and build, made from the sources installed beside drillkit.
#pragma once

#include <filesystem>
#include <ostream>

namespace drillkit {

// The courseware sources to copy: the installed ones beside the running
// drillkit (share/drill/sources), else, for a drillkit run from its build
// tree, the project's own courseware folder.
std::filesystem::path installedSources();

// Copies every source of `from` (one folder per program: drilla/*.txt, ...,
// and FORMAT.md) into `dir`, which must not exist or be empty. Reports what it
// copied, and what to do next, on `out`; faults on `err`. Returns the exit
// status: 0, or 1 when nothing could be copied or `dir` is not new.
int initCourseware(const std::filesystem::path& from, const std::filesystem::path& dir,
                   std::ostream& out, std::ostream& err);

}  // namespace drillkit
