// Fuzzes drillkit's source parser and builder, with the answer-cue searches
// (the lexical ones on the tests' small WordNet database). The
// input's first line names the content file the rest is a source for (a name
// no program opens picks one by the first byte). Whatever the bytes, the
// build reports and never breaks; and a content file it builds without errors
// passes the checker without errors too, as the programs will read it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/content_input.h"
#include "tools/drillkit/builder.h"
#include "tools/drillkit/checker.h"
#include "tools/drillkit/cues.h"
#include "tools/drillkit/lexical_cues.h"
#include "tools/drillkit/lexicon.h"

namespace {

[[noreturn]] void broken(const std::string& what) {
  fuzz::broken("drillkit_source_fuzz", what);
}

const drillkit::Lexicon& lexicon() {
  static const std::unique_ptr<drillkit::Lexicon> loaded = [] {
    std::string why;
    std::unique_ptr<drillkit::Lexicon> l = drillkit::Lexicon::load(DRILL_TEST_WORDNET, why);
    if (!l) broken("cannot load the test database: " + why);
    return l;
  }();
  return *loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::ContentInput split = fuzz::splitContentInput(data, size);
  const drillkit::ContentFile& file = split.file;
  std::string_view source = split.body;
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
    drillkit::findLexicalCues({parsed}, lexicon(), false, diags);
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
