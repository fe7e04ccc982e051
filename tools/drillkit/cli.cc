#include "tools/drillkit/cli.h"

#include <filesystem>
#include <system_error>

#include "drill/version.h"
#include "tools/drillkit/builder.h"
#include "tools/drillkit/checker.h"

namespace drillkit {
namespace {

// The programs' names joined by `separator`: "DRILLA|DRILLB".
std::string programNames(const std::string& separator) {
  std::string names;
  for (const drill::Edition* edition : allEditions()) {
    names += (names.empty() ? "" : separator) + std::string(edition->program);
  }
  return names;
}

// kHelp with @ALL@ and @EACH@ standing for the programs' names.
constexpr const char* kHelp =
    R"(usage: drillkit build [-o OUTDIR] SOURCE...
       drillkit check [--program @ALL@] [--partial] [DIR]

Builds and checks the content files of the drill programs.

build   Turns each courseware source (courseware/FORMAT.md) into the content
        file of the same base name in OUTDIR (default: the current folder):
        courseware/drilla/VRB2A1.txt becomes OUTDIR/VRB2A1. A source with
        errors writes nothing.
          -o OUTDIR        where the content files go (created if needed)

check   Lints the content files in DIR (default: the current folder) against
        the programs' built-in tables: every file a program opens is there and
        complete, and every text shows as intended.
          --program NAME   only the files of @EACH@
          --partial        do not report missing files

Diagnostics are printed as FILE:LINE:COL: error: ... or warning: ...
Exit status: 0 no errors (warnings allowed), 1 errors, 2 bad usage.
drillkit --version prints the version.
)";

// Where the authoring guide and the courseware format are: beside the folder
// of the running drillkit when it is an installed one.
std::string documentsText() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  std::filesystem::path docs = (exe.parent_path() / drill::kDocDirFromBinDir).lexically_normal();
  bool installed = !error && std::filesystem::is_directory(docs, error);
  std::string folder = installed ? docs.string() : "share/doc/drill of the installation";
  return "\nSee drillkit(1). The authoring guide, authoring.md, and the source format,\n"
         "FORMAT.md, are in " +
         folder + ".\n";
}

int usage(std::ostream& err, const std::string& message) {
  err << "drillkit: " << message << "\n"
      << "Try 'drillkit --help'.\n";
  return 2;
}

std::string help() {
  std::string text = kHelp;
  text.replace(text.find("@ALL@"), 5, programNames("|"));
  text.replace(text.find("@EACH@"), 6, programNames(" or of "));
  return text;
}

void printHelp(std::ostream& out) {
  out << help() << documentsText();
}

bool isHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

int build(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string outDir = ".";
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (isHelp(arg)) {
      printHelp(out);
      return 0;
    }
    if (arg == "-o" || arg == "--output") {
      if (i + 1 == args.size()) return usage(err, arg + " needs a folder");
      outDir = args[++i];
    } else if (arg.starts_with("-o") && arg.size() > 2) {
      outDir = arg.substr(2);
    } else if (arg.starts_with("-") && arg != "-") {
      return usage(err, "unknown option '" + arg + "' for build");
    } else {
      sources.push_back(arg);
    }
  }
  if (sources.empty()) return usage(err, "build needs at least one source");
  Diagnostics diags;
  for (const std::string& source : sources) buildFile(source, outDir, diags);
  diags.print(err);
  return diags.errorCount() > 0 ? 1 : 0;
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CheckOptions options;
  std::vector<std::string> dirs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (isHelp(arg)) {
      printHelp(out);
      return 0;
    }
    if (arg == "--program" || arg.starts_with("--program=")) {
      std::string name = arg.size() > 9 ? arg.substr(10) : "";
      if (arg.size() == 9) {
        if (i + 1 == args.size()) return usage(err, "--program needs " + programNames(" or "));
        name = args[++i];
      }
      for (const drill::Edition* edition : allEditions()) {
        if (edition->program == name) options.program = edition;
      }
      if (!options.program) return usage(err, "unknown program '" + name + "'");
    } else if (arg == "--partial") {
      options.partial = true;
    } else if (arg.starts_with("-")) {
      return usage(err, "unknown option '" + arg + "' for check");
    } else {
      dirs.push_back(arg);
    }
  }
  if (dirs.size() > 1) return usage(err, "check takes one folder");
  Diagnostics diags;
  checkDirectory(dirs.empty() ? "." : dirs[0], options, diags);
  diags.print(err);
  return diags.errorCount() > 0 ? 1 : 0;
}

}  // namespace

int runDrillkit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usage(err, "no command given (build or check)");
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (isHelp(args[0])) {
    printHelp(out);
    return 0;
  }
  if (args[0] == "--version") {
    out << "drillkit (verbal drills) " << drill::kProjectVersion << "\n";
    return 0;
  }
  if (args[0] == "build") return build(rest, out, err);
  if (args[0] == "check") return check(rest, out, err);
  return usage(err, "unknown command '" + args[0] + "'");
}

}  // namespace drillkit
