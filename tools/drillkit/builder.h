// The builder: a readable courseware source to the exact content file the
// programs read. Texts are wrapped at word breaks into 40-column slices, choice
// labels added, every field quoted, lines ended with CR LF, characters written
// as code page 437. Whatever the programs could not show in full, and whatever
// disagrees with their built-in tables, is refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/sizes.h"
#include "tools/drillkit/content_name.h"
#include "tools/drillkit/diagnostics.h"
#include "tools/drillkit/source.h"
#include "tools/drillkit/wrap.h"

namespace drillkit {

// The lines of a message page and the pages of a message the programs hold.
inline constexpr std::size_t kPageLines = drill::kPageLines;
inline constexpr std::size_t kMaxPages = drill::kPages;

// The content file built from `source` (the bytes of the source file named
// `sourcePath` in diagnostics) for `target`, or nothing when the source has
// errors. Warnings do not stop the build.
std::optional<std::string> buildContent(std::string_view source, const std::string& sourcePath,
                                        const ContentFile& target, Diagnostics& diags);

// Reads and parses the source file `sourcePath`, whose base name names its
// content file ("courseware/drilla/VRB2A1.txt" is for VRB2A1). Nothing when
// the name is no content file's or the file cannot be read as text.
std::optional<ParsedSource> readSource(const std::string& sourcePath, Diagnostics& diags);

// The content file built from `source`; errors and warnings to `diags`.
std::string buildParsed(const ParsedSource& source, Diagnostics& diags);

class Lexicon;

struct BuildOptions {
  bool warningsAreErrors = false;  // the lexical cues' excepted
  bool cues = true;                // look for the answer cues (cues.h) across the sources
  // The lexical database the lexical cues (lexical_cues.h) are judged by;
  // none: they are not looked for.
  const Lexicon* lexicon = nullptr;
  bool lexicalWarningsAreErrors = false;
};

// What a build wrote: content files, and the questions in them.
struct BuildSummary {
  int files = 0;
  int questions = 0;
};

// Builds each source file of `sourcePaths` into `outDir`, as the content file
// named by its base name. Each file is replaced atomically, and only when its
// source has no errors (nor, with warningsAreErrors, warnings other than
// lexical cues; nor, with lexicalWarningsAreErrors, lexical cues). Two sources
// for one content file are an error of the second, naming the first, and
// neither is written. False when any source has errors; `summary`, when given,
// counts what was written.
bool buildFiles(const std::vector<std::string>& sourcePaths, const std::string& outDir,
                const BuildOptions& options, Diagnostics& diags, BuildSummary* summary = nullptr);

// buildFiles for one source, with the default options.
bool buildFile(const std::string& sourcePath, const std::string& outDir, Diagnostics& diags);

}  // namespace drillkit
