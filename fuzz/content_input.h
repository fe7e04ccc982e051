// What drillkit's fuzz targets share: an input is a content file's name on its
// first line (a name no program opens picks a file by the first byte) and the
// bytes of that file, or of its source, after it.
#ifndef DRILL_FUZZ_CONTENT_INPUT_H_
#define DRILL_FUZZ_CONTENT_INPUT_H_

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/drillkit/content_name.h"

namespace fuzz {

// Reports a broken promise of the code under test and aborts, so the fuzzer
// keeps the input.
[[noreturn]] inline void broken(const char* target, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", target, what.c_str());
  std::abort();
}

inline const std::vector<drillkit::ContentFile>& everyFile() {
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

struct ContentInput {
  drillkit::ContentFile file;
  std::string_view body;  // after the first line; empty when there is none
  bool hasBody;
};

// `size` is at least 1.
inline ContentInput splitContentInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string_view name = input.substr(0, std::min(newline, std::size_t{16}));
  std::optional<drillkit::ContentFile> named = drillkit::identifyContentFile(name);
  const drillkit::ContentFile& file = named ? *named : everyFile()[data[0] % everyFile().size()];
  bool hasBody = newline != std::string_view::npos;
  return {file, hasBody ? input.substr(newline + 1) : std::string_view(), hasBody};
}

}  // namespace fuzz

#endif  // DRILL_FUZZ_CONTENT_INPUT_H_
