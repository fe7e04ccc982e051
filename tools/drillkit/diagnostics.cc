#include "tools/drillkit/diagnostics.h"

namespace drillkit {

std::string formatDiagnostic(const Diagnostic& d) {
  std::string text = d.file;
  if (d.line > 0) text += ":" + std::to_string(d.line) + ":" + std::to_string(d.column);
  text += d.severity == Severity::error ? ": error: " : ": warning: ";
  return text + d.message;
}

void Diagnostics::error(const std::string& file, int line, int column, std::string message) {
  all_.push_back({file, line, column, Severity::error, std::move(message)});
  ++errors_;
}

void Diagnostics::warning(const std::string& file, int line, int column, std::string message) {
  all_.push_back({file, line, column, Severity::warning, std::move(message)});
}

void Diagnostics::print(std::ostream& out) const {
  for (const Diagnostic& d : all_) out << formatDiagnostic(d) << '\n';
}

}  // namespace drillkit
