// Diagnostics in the form compilers and linters use, so editors and build logs
// can jump to them: "FILE:LINE:COL: error: message". Lines and columns count
// from 1; a diagnostic about a whole file (a missing file) has line 0 and is
// printed as "FILE: error: message".
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace drillkit {

enum class Severity { warning, error };

struct Diagnostic {
  std::string file;
  int line = 0;  // 0: the whole file
  int column = 0;
  Severity severity = Severity::error;
  std::string message;
};

// "FILE:LINE:COL: error: message", without a line end.
std::string formatDiagnostic(const Diagnostic& d);

// Collects diagnostics in the order they are found.
class Diagnostics {
 public:
  void error(const std::string& file, int line, int column, std::string message);
  void warning(const std::string& file, int line, int column, std::string message);

  const std::vector<Diagnostic>& all() const { return all_; }
  int errorCount() const { return errors_; }
  int warningCount() const { return static_cast<int>(all_.size()) - errors_; }

  // Writes every diagnostic, one per line.
  void print(std::ostream& out) const;

 private:
  std::vector<Diagnostic> all_;
  int errors_ = 0;
};

}  // namespace drillkit
