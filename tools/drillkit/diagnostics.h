// Diagnostics in the form compilers and linters use, so editors and build logs
// can jump to them: "FILE:LINE:COL: error: message". Lines and columns count
// from 1; a diagnostic about a whole file (a missing file) has line 0 and is
// printed as "FILE: error: message".
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace drillkit {

enum class Severity { warning, error };

struct Diagnostic {
  std::string file;
  std::int64_t line = 0;  // 0: the whole file
  std::int64_t column = 0;
  Severity severity = Severity::error;
  std::string message;
};

// "FILE:LINE:COL: error: message", without a line end. Nothing of a source
// reaches the author's terminal as a control: see printable().
std::string formatDiagnostic(const Diagnostic& d);

// `text` with every control character (C0, DEL, C1) shown as its code point,
// "<U+001B>", and every byte that is not part of UTF-8 text as "<0x9B>".
std::string printable(std::string_view text);

// Collects diagnostics. Of each file only the first kShownPerFile are kept;
// the rest are counted, so a file full of faults (or not text at all) costs
// neither memory nor pages of output.
class Diagnostics {
 public:
  static constexpr int kShownPerFile = 50;

  void error(const std::string& file, std::int64_t line, std::int64_t column, std::string message);
  void warning(const std::string& file, std::int64_t line, std::int64_t column,
               std::string message);

  // The kept diagnostics, in the order they were found.
  const std::vector<Diagnostic>& all() const { return all_; }
  // Counts include the diagnostics not kept.
  int errorCount() const { return errors_; }
  int warningCount() const { return warnings_; }
  int errorCount(const std::string& file) const;
  // True once `file` has as many diagnostics as are kept.
  bool full(const std::string& file) const;

  // Makes every warning so far an error.
  void warningsAsErrors();

  // Writes the kept diagnostics one per line, sorted by file, line and column,
  // each file's followed by the count of those not kept.
  void print(std::ostream& out) const;

 private:
  struct FileCounts {
    int kept = 0;
    int errors = 0;  // kept or not
    int hiddenErrors = 0;
    int hiddenWarnings = 0;
  };
  void add(Diagnostic d);

  std::vector<Diagnostic> all_;
  std::map<std::string, FileCounts> files_;
  int errors_ = 0;
  int warnings_ = 0;
};

}  // namespace drillkit
