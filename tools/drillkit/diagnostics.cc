/*
 * Keeps diagnostics up to a limit for each file, counts the rest and prints them sorted. error and
 * warning both pass through add, which updates the totals, the file's counts and the kept list
 * together. warningsAsErrors changes only what is already there, so it must be called after the
 * warnings it is to cover and before print.
 */
#include "tools/drillkit/diagnostics.h"

#include <algorithm>
#include <tuple>

namespace drillkit {

std::string formatDiagnostic(const Diagnostic& d) {
  std::string text = d.file;
  if (d.line > 0) text += ":" + std::to_string(d.line) + ":" + std::to_string(d.column);
  text += d.severity == Severity::error ? ": error: " : ": warning: ";
  return text + d.message;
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
  // Creates zeroed counts at a file's first diagnostic; print relies on the entry being there.
  FileCounts& counts = files_[d.file];
  bool isError = d.severity == Severity::error;
  (isError ? errors_ : warnings_) += 1;
  counts.errors += isError;
  // The 51st diagnostic of a file is counted but not stored, and `kept` stays at 50, the value
  // full looks for.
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
    // Everything is an error now: 50 kept and 3 hidden make 53.
    counts.errors = counts.kept + counts.hiddenErrors;
  }
  errors_ += warnings_;
  warnings_ = 0;
}

void Diagnostics::print(std::ostream& out) const {
  std::vector<const Diagnostic*> sorted;
  for (const Diagnostic& d : all_) sorted.push_back(&d);
  // A stable sort leaves diagnostics at the same place in the order they were found.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic* a, const Diagnostic* b) {
    return std::tie(a->file, a->line, a->column) < std::tie(b->file, b->line, b->column);
  });
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    out << formatDiagnostic(*sorted[i]) << '\n';
    // Sorting has put a file's entries together, so a change of name marks where its note belongs.
    bool lastOfFile = i + 1 == sorted.size() || sorted[i + 1]->file != sorted[i]->file;
    if (!lastOfFile) continue;
    const FileCounts& counts = files_.at(sorted[i]->file);
    if (counts.hiddenErrors + counts.hiddenWarnings == 0) continue;
    out << sorted[i]->file << ": note: " << counts.hiddenErrors + counts.hiddenWarnings
        << " more not shown (" << counts.hiddenErrors << " errors, " << counts.hiddenWarnings
        << " warnings)\n";
  }
}

}  // namespace drillkit
