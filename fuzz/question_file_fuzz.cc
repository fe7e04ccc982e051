// Fuzzes loading a question file. The input is the file; its first byte also
// picks the program (bit 0) and the group (the rest), so any file is tried
// against every group count. The load either fills the texts or stops the
// program with a report that names the file; nothing else may happen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/memory/memory_backend.h"
#include "content/edition_list.h"
#include "content/question_file.h"
#include "content/tables.h"
#include "state/state.h"

namespace {

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "question_file_fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the edition from the list and one of its groups.
  const std::size_t editions = drill::editions().size();
  const drill::Edition& edition = *drill::editions()[data[0] % editions];
  const drill::GroupInfo& group = edition.groups[(data[0] / editions) % edition.groups.size()];
  const std::string name = edition.questionFileName(group.number);

  console::MemoryBackend backend;
  console::Console console(backend, std::string(edition.program));
  drill::install(edition, console);
  drill::fillContentTables();
  drill::state.groupNumber = group.number;
  backend.create(name, std::string(reinterpret_cast<const char*>(data), size));

  try {
    drill::loadQuestionFile();
  } catch (const console::MemoryBackend::Failed& failed) {
    std::string expected = std::string(edition.program) + ": " + name + ": ";
    if (failed.report.rfind(expected, 0) != 0) broken("report without the file: " + failed.report);
    return 0;
  }
  for (const auto& field : drill::state.questionText) {
    for (const std::string& text : field) {
      if (text.size() > console::TextReader::kMaxText) broken("a text is longer than kMaxText");
    }
  }
  return 0;
}
