// Fuzzes drillkit's checker. The input's first line names the content file the
// rest is checked as (a name no program opens picks one by the first byte);
// the input's length picks how many bytes the reader gets at a time, so chunk
// boundaries fall everywhere. Whatever the bytes, the checker reports and
// never breaks, keeps no more diagnostics than it shows, and every place it
// names lies in the file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/content_input.h"
#include "tools/drillkit/checker.h"

namespace {

[[noreturn]] void broken(const std::string& what) {
  fuzz::broken("checker_fuzz", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::ContentInput split = fuzz::splitContentInput(data, size);
  const drillkit::ContentFile& file = split.file;
  // Without a first line, the whole input is the file.
  std::string_view content =
      split.hasBody ? split.body : std::string_view(reinterpret_cast<const char*>(data), size);
  constexpr std::size_t kChunks[] = {1, 3, 64, 4096, 64 * 1024};
  std::size_t chunk = kChunks[size % std::size(kChunks)];

  drillkit::Diagnostics diags;
  drillkit::checkContentBytes(content, file.name(), file, diags, chunk);
  if (diags.all().size() > static_cast<std::size_t>(drillkit::Diagnostics::kShownPerFile))
    broken("more diagnostics kept than are shown");
  auto lines = static_cast<std::int64_t>(std::count(content.begin(), content.end(), '\n') +
                                         std::count(content.begin(), content.end(), '\r') + 1);
  for (const drillkit::Diagnostic& d : diags.all()) {
    bool inFile = d.line >= 1 && d.line <= lines && d.column >= 1 &&
                  d.column <= static_cast<std::int64_t>(content.size()) + 1;
    if (!inFile) broken("a place outside the file: " + drillkit::formatDiagnostic(d));
  }
  return 0;
}
