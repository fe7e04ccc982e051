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

#include "tools/drillkit/checker.h"

namespace {

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "checker_fuzz: %s\n", what.c_str());
  std::abort();
}

const std::vector<drillkit::ContentFile>& everyFile() {
  static const std::vector<drillkit::ContentFile> files = [] {
    std::vector<drillkit::ContentFile> all;
    for (const drill::Edition* edition : drillkit::allEditions()) {
      for (const drillkit::ContentFile& file : drillkit::filesOpenedBy(*edition))
        all.push_back(file);
    }
    return all;
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string_view name = input.substr(0, std::min(newline, std::size_t{16}));
  std::optional<drillkit::ContentFile> named = drillkit::identifyContentFile(name);
  const drillkit::ContentFile& file = named ? *named : everyFile()[data[0] % everyFile().size()];
  std::string_view content = newline == std::string_view::npos ? input : input.substr(newline + 1);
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
