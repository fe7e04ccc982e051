// Fuzzes drillkit's source parser and builder, with the answer-cue search. The
// input's first line names the content file the rest is a source for (a name
// no program opens picks one by the first byte). Whatever the bytes, the
// build reports and never breaks; and a content file it builds without errors
// passes the checker without errors too, as the programs will read it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/drillkit/builder.h"
#include "tools/drillkit/checker.h"
#include "tools/drillkit/cues.h"

namespace {

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "drillkit_source_fuzz: %s\n", what.c_str());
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
  std::string_view source = newline == std::string_view::npos ? "" : input.substr(newline + 1);
  std::string path = file.name() + ".txt";

  // As `drillkit build` does: parse, build, look for the cues.
  drillkit::Diagnostics diags;
  drillkit::ParsedSource parsed{path, file, {}, {}};
  bool questions = file.kind == drillkit::ContentFile::Kind::questions;
  if (questions) {
    parsed.questions = drillkit::parseQuestionSource(source, path, diags);
  } else {
    parsed.messages = drillkit::parseMessageSource(source, path, diags);
  }
  bool notText = questions ? parsed.questions.notText : parsed.messages.notText;
  std::optional<std::string> content;
  if (!notText) {
    std::string built = drillkit::buildParsed(parsed, diags);
    drillkit::findCues({parsed}, diags);
    if (diags.errorCount() == 0) content = std::move(built);
  }
  if (diags.all().size() > static_cast<std::size_t>(drillkit::Diagnostics::kShownPerFile))
    broken("more diagnostics kept than are shown");
  if (!content) return 0;

  drillkit::Diagnostics checked;
  drillkit::checkContentBytes(*content, file.name(), file, checked);
  if (checked.errorCount() > 0) {
    std::string first;
    for (const drillkit::Diagnostic& d : checked.all()) {
      if (d.severity == drillkit::Severity::error) {
        first = drillkit::formatDiagnostic(d);
        break;
      }
    }
    broken("a built file fails the check: " + first);
  }
  return 0;
}
