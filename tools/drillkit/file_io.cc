/*
 * Reads a file chunk by chunk until an empty chunk, which means the end or a failure.
 */
#include "tools/drillkit/file_io.h"

#include <memory>

#include "console/posix_file.h"

namespace drillkit {

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t limit) {
  bytes.clear();
  std::unique_ptr<console::ByteSource> source = console::openPosixFile(path, error);
  if (!source) return false;
  for (;;) {
    std::string_view got = source->next(error);
    if (got.empty()) return error.empty();
    // `bytes` never exceeds `limit`, so this subtraction cannot wrap, as a sum of sizes could.
    if (got.size() > limit - bytes.size()) {
      error =
          "larger than " + std::to_string(limit / (1024 * 1024)) + " MiB: not a courseware file";
      bytes.clear();
      return false;
    }
    bytes.append(got);
  }
}

}  // namespace drillkit
