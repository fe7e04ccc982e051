/*
 * Collects diagnostics and turns them into lines of text. error and warning both build a
 * Diagnostic and hand it to add, which counts it in total and under its file, and stores it while
 * that file has fewer than kShownPerFile kept. print sorts the stored ones and closes a file with
 * a note from the same per-file counts, so files_ and all_ must change together.
 */
#include "tools/drillkit/diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace drillkit {
namespace {

std::string hexCode(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The length of the well-formed UTF-8 sequence at the start of `text` (1 to
// 4), or 0 when it is not one.
std::size_t utf8Length(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  // The size test must come before the loop, which reads up to text[length - 1]. The lead byte is
  // read before either test, so `text` must not be empty.
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = utf8Length(text);
    if (length == 0) {
      shown += hexCode("<0x%02X>", lead);  // not text: a byte alone
      length = 1;
    } else if (lead < 0x20 || lead == 0x7F) {
      shown += hexCode("<U+%04X>", lead);
    } else if (lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
      // U+0080 to U+009F are encoded as 0xC2 and a second byte equal to the code point, so C2 9B
      // is shown as "<U+009B>".
      shown += hexCode("<U+%04X>", static_cast<unsigned char>(text[1]));  // a C1 control
    } else {
      shown += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  return shown;
}

std::string formatDiagnostic(const Diagnostic& d) {
  std::string text = d.file;
  if (d.line > 0) text += ":" + std::to_string(d.line) + ":" + std::to_string(d.column);
  text += d.severity == Severity::error ? ": error: " : ": warning: ";
  // Escaping the joined line also covers the file name, and turns a line break inside a message
  // into "<U+000A>".
  return printable(text + d.message);
}

void Diagnostics::error(const std::string& file, std::int64_t line, std::int64_t column,
                        std::string message) {
  add({file, line, column, Severity::error, std::move(message)});
}

void Diagnostics::warning(const std::string& file, std::int64_t line, std::int64_t column,
                          std::string message) {
  add({file, line, column, Severity::warning, std::move(message)});
}

void Diagnostics::add(Diagnostic d) {
  FileCounts& counts = files_[d.file];
  bool isError = d.severity == Severity::error;
  (isError ? errors_ : warnings_) += 1;
  counts.errors += isError;
  // With 60 errors in one file, kept stops at 50, hiddenErrors reaches 10 and errors is 60.
  if (counts.kept == kShownPerFile) {
    (isError ? counts.hiddenErrors : counts.hiddenWarnings) += 1;
    return;
  }
  ++counts.kept;
  all_.push_back(std::move(d));
}

int Diagnostics::errorCount(const std::string& file) const {
  auto found = files_.find(file);
  return found == files_.end() ? 0 : found->second.errors;
}

bool Diagnostics::full(const std::string& file) const {
  auto found = files_.find(file);
  return found != files_.end() && found->second.kept == kShownPerFile;
}

void Diagnostics::warningsAsErrors() {
  for (Diagnostic& d : all_) d.severity = Severity::error;
  for (auto& [file, counts] : files_) {
    counts.hiddenErrors += counts.hiddenWarnings;
    counts.hiddenWarnings = 0;
    // The kept ones are all errors by now, so the sum is exact. With 30 errors and 20 warnings
    // kept, and 5 errors and 3 warnings hidden, errors goes from 35 to 50 + 8 = 58.
    counts.errors = counts.kept + counts.hiddenErrors;
  }
  errors_ += warnings_;
  warnings_ = 0;
}

void Diagnostics::print(std::ostream& out) const {
  std::vector<const Diagnostic*> sorted;
  for (const Diagnostic& d : all_) sorted.push_back(&d);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic* a, const Diagnostic* b) {
    return std::tie(a->file, a->line, a->column) < std::tie(b->file, b->line, b->column);
  });
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    out << formatDiagnostic(*sorted[i]) << '\n';
    bool lastOfFile = i + 1 == sorted.size() || sorted[i + 1]->file != sorted[i]->file;
    if (!lastOfFile) continue;
    // at() finds an entry because add made one for each diagnostic it kept. A file with hidden
    // diagnostics has 50 kept, so its note is reached here.
    const FileCounts& counts = files_.at(sorted[i]->file);
    if (counts.hiddenErrors + counts.hiddenWarnings == 0) continue;
    out << sorted[i]->file << ": note: " << counts.hiddenErrors + counts.hiddenWarnings
        << " more not shown (" << counts.hiddenErrors << " errors, " << counts.hiddenWarnings
        << " warnings)\n";
  }
}

}  // namespace drillkit
