// The builder: a readable courseware source to the exact content file the
// programs read. Texts are wrapped at word breaks into 40-column slices, choice
// labels added, every field quoted, lines ended with CR LF, characters written
// as code page 437. Whatever the programs could not show in full, and whatever
// disagrees with their built-in tables, is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/drillkit/content_name.h"
#include "tools/drillkit/diagnostics.h"

namespace drillkit {

// Rows each text may take on the screen.
inline constexpr std::size_t kStemRows = 5;
inline constexpr std::size_t kChoiceRows = 2;
inline constexpr std::size_t kBlockRows = 6;  // hint and explanations
inline constexpr std::size_t kMessageLineRows = 2;
inline constexpr std::size_t kPageLines = 9;
inline constexpr std::size_t kMaxPages = 5;

// The content file built from `source` (the bytes of the source file named
// `sourcePath` in diagnostics) for `target`, or nothing when the source has
// errors. Warnings do not stop the build.
std::optional<std::string> buildContent(std::string_view source, const std::string& sourcePath,
                                        const ContentFile& target, Diagnostics& diags);

// Builds the source file `sourcePath` into `outDir`, as the content file named
// by the source's base name ("courseware/drilla/VRB2A1.txt" to
// "OUTDIR/VRB2A1"). The file is replaced atomically, and only when the source
// has no errors. False on errors.
bool buildFile(const std::string& sourcePath, const std::string& outDir, Diagnostics& diags);

// Writes `bytes` to `path` through a temporary file in the same folder and a
// rename, so a reader sees the old file or the new one, never a part.
bool writeAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace drillkit
