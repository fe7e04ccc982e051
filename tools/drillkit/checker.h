// The checker: lints content files, however they were written, against what
// the programs will do with them. It reads them with the programs' own field
// reader and judges them by the programs' own tables, so a file it passes is
// read exactly as it was checked.
#pragma once

#include <string>

#include "content/edition_list.h"
#include "tools/drillkit/content_name.h"
#include "tools/drillkit/diagnostics.h"

namespace drillkit {

struct CheckOptions {
  const drill::Edition* program = nullptr;  // null: both programs
  bool partial = false;                     // files not there are not reported
};

// Checks the content file at `path` as `file`.
void checkContentFile(const std::string& path, const ContentFile& file, Diagnostics& diags);

// Checks `bytes` as the content file `file`, named `path` in diagnostics,
// handed to the reader `chunk` bytes at a time.
void checkContentBytes(std::string_view bytes, const std::string& path, const ContentFile& file,
                       Diagnostics& diags, std::size_t chunk = 64 * 1024);

// What a check read: content files, and the questions the tables give them.
struct CheckSummary {
  int files = 0;
  int questions = 0;
};

// Checks that `dir` holds every content file the program(s) open, and each one.
void checkDirectory(const std::string& dir, const CheckOptions& options, Diagnostics& diags,
                    CheckSummary* summary = nullptr);

}  // namespace drillkit
