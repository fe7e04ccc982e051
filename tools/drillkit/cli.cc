/*
 * Runs the drillkit commands. runDrillkit takes the first argument as the command and hands the
 * rest to that command's function, which reads its options before the real work starts. Bad usage
 * goes through usage(), whose 2 becomes the exit status. Apart from init and keys, the commands
 * have other modules fill a Diagnostics, print it to `err` and return 1 when the work failed,
 * while results go to `out`. Options with a value are read by optionValue and programArgument,
 * which move the caller's loop index past a value given as a separate argument.
 */
#include "tools/drillkit/cli.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "drill/version.h"
#include "tools/drillkit/builder.h"
#include "tools/drillkit/checker.h"
#include "tools/drillkit/file_io.h"
#include "tools/drillkit/grade.h"
#include "tools/drillkit/init.h"
#include "tools/drillkit/keys.h"
#include "tools/drillkit/lexicon.h"
#include "tools/drillkit/preview.h"
#include "tools/drillkit/sheet.h"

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
    R"(usage: drillkit build [-o OUTDIR] [--werror] [--lexical-werror] [--wordnet DIR]
                      SOURCE...
       drillkit check [--program @ALL@] [--partial] [DIR]
       drillkit preview FILE [QUESTION | --all] [--answer LETTER]
       drillkit sheet [-o OUTDIR] FILE...
       drillkit grade ANSWERS...
       drillkit init DIR
       drillkit keys [--program @ALL@] [--format table|tsv]

Builds and checks the content files of the drill programs.

build   Turns each courseware source (courseware/FORMAT.md) into the content
        file of the same base name in OUTDIR (default: the current folder):
        courseware/drilla/VRB2A1.txt becomes OUTDIR/VRB2A1. A source with
        errors writes nothing.
        Warns of answer cues a test-wise student could use (teaching.md);
        stem words are compared across all the sources given. Warns too of
        lexical cues, judged by WordNet (in the --wordnet folder, else
        $DRILL_WORDNET, else /usr/share/wordnet; without it they are skipped),
        each naming its kind in brackets; '# cue-ok KIND: reason' in a
        question's block silences KIND for that question.
          -o OUTDIR        where the content files go (created if needed)
          --werror         warnings other than lexical cues are errors: a
                           source with any writes nothing
          --lexical-werror lexical cue warnings are errors
          --wordnet DIR    the WordNet data folder

check   Lints the content files in DIR (default: the current folder) against
        the programs' built-in tables: every file a program opens is there and
        complete, and every text shows as intended.
          --program NAME   only the files of @EACH@
          --partial        do not report missing files

preview Prints, as 80 x 25 text, the screens the program draws for question
        QUESTION (default 1) of the question file FILE, or the pages of the
        message file FILE. FILE is a content file, or a courseware source
        (a name ending in .txt), which is built in memory first.
          --all            every question of the file, one after the other
          --answer LETTER  also the report of that answer and the feedback
                           after it (explanation and hint, or the correct
                           answer's explanation)

sheet   Writes the answer sheets of each question file FILE (a content file,
        a courseware source, built in memory first, or a folder of content
        files: every question file in it) into OUTDIR (default: the current
        folder): NAME.choices.txt holds the five choices of each question and
        nothing of its stem, NAME.full.txt the whole questions. Neither holds
        the key, a hint or an explanation.
          -o OUTDIR        where the sheets go (created if needed)

grade   Grades each answers file ANSWERS against the programs' built-in answer
        keys. Each line is FILE QUESTION LETTER [note...]: FILE a question
        file (VRB2A1) or the sheet answered from (VRB2A1.choices); the note
        is ignored, and so are blank lines and '#' comments. Prints a table
        of right/answered per group, per section and overall beside the 20 %
        of guessing blind, and the questions answered correctly.

init    Copies the installed courseware sources (one folder per program, and
        FORMAT.md) into DIR, a new or empty folder, ready to edit and build.

keys    Prints the programs' tables: for every group its content file, section,
        name, question count, seconds per question and answer key, the
        letters a courseware source's answers must match.
          --program NAME   only the groups of @EACH@
          --format tsv     tab-separated, one line a group after a header line
                           (the export scripts read; default: a table)

Diagnostics are printed as FILE:LINE:COL: error: ... or warning: ...
Exit status: 0 no errors (warnings allowed), 1 errors, 2 bad usage.
drillkit --version prints the version.
)";

// Where the authoring guide and the courseware format are: beside the folder
// of the running drillkit when it is an installed one.
std::string documentsText() {
  std::error_code error;
  // On Linux this link names the running program's own file, so the documents are found wherever
  // the installation was put, without a search of PATH.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // Joined to the program's folder and tidied as text only; whether the result exists is asked
  // next.
  std::filesystem::path docs = (exe.parent_path() / drill::kDocDirFromBinDir).lexically_normal();
  // `error` still holds the outcome of reading the link and must be tested first, because
  // is_directory overwrites it. The overload with an error code also keeps a failed lookup from
  // throwing: help is printed either way, with a general description in place of the folder.
  bool installed = !error && std::filesystem::is_directory(docs, error);
  std::string folder = installed ? docs.string() : "share/doc/drill of the installation";
  return "\nSee drillkit(1). The guide for teachers, teaching.md, and the source format,\n"
         "FORMAT.md, are in " +
         folder + ".\n";
}

// Returns the status for bad usage, so that a caller can report and leave in one statement: return
// usage(err, ...).
int usage(std::ostream& err, const std::string& message) {
  err << "drillkit: " << message << "\n"
      << "Try 'drillkit --help'.\n";
  return 2;
}

std::string help() {
  // Each pass searches from the start again, which ends only because no program name contains a
  // marker. The lengths 5 and 6 are those of "@ALL@" and "@EACH@" and must change with them. With
  // the separator " or of ", "only the files of @EACH@" becomes "only the files of DRILLA or of
  // DRILLB".
  std::string text = kHelp;
  for (std::size_t at; (at = text.find("@ALL@")) != std::string::npos;) {
    text.replace(at, 5, programNames("|"));
  }
  for (std::size_t at; (at = text.find("@EACH@")) != std::string::npos;) {
    text.replace(at, 6, programNames(" or of "));
  }
  return text;
}

void printHelp(std::ostream& out) {
  out << help() << documentsText();
}

// "file" or "files", as `count` asks.
std::string plural(int count, const std::string& word) {
  return count == 1 ? word : word + "s";
}

bool isHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

// Whether args[i] is the option `name` with a value, given as "--name VALUE"
// or "--name=VALUE". On a match `value` holds the value (and `i` has moved on
// past a separate one); `missing` tells a match without a value.
bool optionValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                 std::string& value, bool& missing) {
  const std::string& arg = args[i];
  missing = false;
  // The '=' must come right after the name, so a longer option that merely begins the same way
  // does not match. For "--answer=C" the name has 8 characters, arg[8] is '=' and the value is
  // "C". "--answer=" is a match with an empty value, and `missing` stays false.
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (arg != name) return false;
  // Only the end of the arguments counts as a missing value. Whatever follows is taken, even if it
  // looks like an option: "--answer --all" gives the value "--all", which the caller then has to
  // judge.
  missing = i + 1 == args.size();
  value = missing ? "" : args[++i];
  return true;
}

// The edition a --program value names, or null (a usage error then).
const drill::Edition* programOption(const std::string& name) {
  return drill::findEdition(name);
}

// Reads all the arguments before anything is built, so a mistake in a late one leaves no files
// behind. Where an option is repeated, the last value counts.
int build(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string outDir = ".";
  std::string wordnet;
  BuildOptions options;
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (isHelp(arg)) {
      printHelp(out);
      return 0;
    }
    bool missing;
    if (arg == "-o" || arg == "--output") {
      if (i + 1 == args.size()) return usage(err, arg + " needs a folder");
      outDir = args[++i];
    } else if (arg.starts_with("-o") && arg.size() > 2) {
      // The folder may be attached, as in "-oout" for the folder "out". This has to be tested
      // ahead of the general '-' branch, which would refuse it as unknown; the size test leaves a
      // bare "-o" to the branch above.
      outDir = arg.substr(2);
    } else if (arg == "--werror") {
      options.warningsAreErrors = true;
    } else if (arg == "--lexical-werror") {
      options.lexicalWarningsAreErrors = true;
    } else if (optionValue(args, i, "--wordnet", wordnet, missing)) {
      if (missing) return usage(err, "--wordnet needs a folder");
    } else if (arg.starts_with("-") && arg != "-") {
      // A lone "-" is not taken for an option and goes on to the sources as a name.
      return usage(err, "unknown option '" + arg + "' for build");
    } else {
      sources.push_back(arg);
    }
  }
  if (sources.empty()) return usage(err, "build needs at least one source");
  // The option comes first, then a DRILL_WORDNET that is set and not empty, then the default
  // folder. An empty value, as from "--wordnet=", counts as not given.
  if (wordnet.empty()) {
    const char* env = std::getenv("DRILL_WORDNET");
    wordnet = env && *env ? env : kDefaultWordNetDir;
  }
  std::string why;
  // A null result is no error: the build goes on without the lexical checks, and the note on `err`
  // does not change the exit status. This holds for a folder named with --wordnet too.
  std::unique_ptr<Lexicon> lexicon = Lexicon::load(wordnet, why);
  if (!lexicon)
    err << "drillkit: no WordNet data in " << wordnet << " (" << why
        << "): lexical cues not looked for\n";
  // A plain pointer into what `lexicon` owns, null when nothing was loaded. `lexicon` must live
  // until buildFiles has returned.
  options.lexicon = lexicon.get();
  Diagnostics diags;
  BuildSummary summary;
  buildFiles(sources, outDir, options, diags, &summary);
  diags.print(err);
  // Errors in any source make the status 1 and leave out the summary line, even if other sources
  // were built. Warnings alone still end in 0.
  if (diags.errorCount() > 0) return 1;
  out << "drillkit: built " << summary.files << " content " << plural(summary.files, "file") << " ("
      << summary.questions << " " << plural(summary.questions, "question") << ") into " << outDir
      << ", " << diags.warningCount() << " " << plural(diags.warningCount(), "warning") << "\n";
  return 0;
}

// --program NAME (or --program=NAME) at args[i]: true when it is that option,
// with `program` set to the edition it names, or `refused` to the usage
// error's status when the name is missing or no program's.
bool programArgument(const std::vector<std::string>& args, std::size_t& i, std::ostream& err,
                     const drill::Edition*& program, int& refused) {
  // The return value tells only whether the argument was --program, not whether its value was
  // good. `refused` is written on failure alone, so the caller sets it to 0 beforehand and tests
  // it after a match.
  std::string value;
  bool missing;
  if (!optionValue(args, i, "--program", value, missing)) return false;
  if (missing) {
    refused = usage(err, "--program needs " + programNames(" or "));
  } else if (!(program = programOption(value))) {
    refused = usage(err, "unknown program '" + value + "'");
  }
  return true;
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
    int refused = 0;
    if (programArgument(args, i, err, options.program, refused)) {
      // Must come before any use of options.program: an unknown name has set it to null, which
      // checkDirectory takes to mean both programs.
      if (refused) return refused;
    } else if (arg == "--partial") {
      options.partial = true;
    } else if (arg.starts_with("-")) {
      // Unlike build, this refuses a lone "-" too, since the operand here is a folder.
      return usage(err, "unknown option '" + arg + "' for check");
    } else {
      dirs.push_back(arg);
    }
  }
  // Counted after the loop, so an unknown option is reported ahead of a surplus folder.
  if (dirs.size() > 1) return usage(err, "check takes one folder");
  Diagnostics diags;
  CheckSummary summary;
  std::string dir = dirs.empty() ? "." : dirs[0];
  // The summary is filled along with the diagnostics, but it is printed only when there are no
  // errors.
  checkDirectory(dir, options, diags, &summary);
  diags.print(err);
  if (diags.errorCount() > 0) return 1;
  out << "drillkit: checked " << summary.files << " content " << plural(summary.files, "file")
      << " (" << summary.questions << " " << plural(summary.questions, "question") << ") in " << dir
      << ", " << diags.warningCount() << " " << plural(diags.warningCount(), "warning") << "\n";
  return 0;
}

// `path`'s content file: read as it is, or built from the source it is.
std::optional<std::string> previewedContent(const std::string& path, const ContentFile& file,
                                            std::ostream& err) {
  std::string bytes, error;
  if (!readWholeFile(path, bytes, error)) {
    err << path << ": error: cannot read: " << error << "\n";
    return std::nullopt;
  }
  // The extension alone decides: VRB2A1 is shown byte for byte with no check, VRB2A1.txt is built
  // in memory. The build's diagnostics are printed even when it succeeds, so its warnings are seen
  // beside the preview.
  if (std::filesystem::path(path).extension() != ".txt") return bytes;
  Diagnostics diags;
  std::optional<std::string> built = buildContent(bytes, path, file, diags);
  diags.print(err);
  return built;
}

int preview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> operands;
  // 0 stands for no --answer, as a letter that is accepted is stored as 'A' to 'E'.
  char answer = 0;
  bool all = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (isHelp(arg)) {
      out << kHelp;
      return 0;
    }
    std::string letter;
    bool missing;
    if (arg == "--all") {
      all = true;
    } else if (optionValue(args, i, "--answer", letter, missing)) {
      if (missing) return usage(err, "--answer needs a letter from A to E");
      // Either case is accepted, so "c" becomes 'C'. The casts are needed because toupper is
      // undefined for a negative char, which a byte above 127 can be.
      if (letter.size() != 1 || std::toupper(static_cast<unsigned char>(letter[0])) < 'A' ||
          std::toupper(static_cast<unsigned char>(letter[0])) > 'E')
        return usage(err, "--answer needs a letter from A to E, not '" + letter + "'");
      answer = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    } else if (arg.starts_with("-") && arg != "-") {
      return usage(err, "unknown option '" + arg + "' for preview");
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.empty() || operands.size() > 2)
    return usage(err, "preview takes a file and, for a question file, a question number");
  const std::string& path = operands[0];
  // The name without folder and extension picks the file's tables, so "courseware/VRB2A1.txt" and
  // "VRB2A1" are both looked up as VRB2A1. The contents play no part in it.
  std::string name = std::filesystem::path(path).stem().string();
  std::optional<ContentFile> file = identifyContentFile(name);
  if (!file) {
    err << path << ": error: " << unknownNameMessage(name) << "\n";
    return 1;
  }
  bool messages = file->kind == ContentFile::Kind::messages;
  int question = 1;
  if (operands.size() == 2) {
    const std::string& n = operands[1];
    // Has to precede the range check below, which reads file->group: that is used for question
    // files only.
    if (messages) return usage(err, name + " is a message file: it has pages, not questions");
    // At most three digits, so stoi can neither throw nor overflow. Anything else, such as "12x"
    // or "1000", becomes 0 and falls to the range check; "007" is question 7.
    bool digits = !n.empty() && n.size() <= 3 && n.find_first_not_of("0123456789") == n.npos;
    question = digits ? std::stoi(n) : 0;
    if (question < 1 || question > file->group->count) {
      return usage(err, "'" + n + "' is not a question of " + file->describe() + ": 1 to " +
                            std::to_string(file->group->count));
    }
  }
  // A message file has pages and no questions, so both options are refused and not silently
  // ignored.
  if (messages && (answer != 0 || all))
    return usage(err, "--answer and --all are for question files");
  if (all && operands.size() == 2) return usage(err, "--all takes no question number");
  std::optional<std::string> content = previewedContent(path, *file, err);
  if (!content) return 1;
  Preview shown;
  if (messages) {
    shown = previewMessage(*file, *content);
  } else {
    int last = all ? file->group->count : question;
    // Runs once for a single question, or from 1 to the group's count with --all. The first
    // failure ends the loop, but the screens gathered so far, including those of the question that
    // failed, are kept.
    for (int q = all ? 1 : question; q <= last && shown.failure.empty(); ++q) {
      Preview one = previewQuestion(*file, *content, q, answer);
      shown.screens.insert(shown.screens.end(), one.screens.begin(), one.screens.end());
      shown.failure = one.failure;
    }
  }
  // The screens are printed before the failure is looked at, so a file that breaks off at question
  // 3 still shows what came before it; the status is 1 all the same.
  for (std::size_t i = 0; i < shown.screens.size(); ++i) {
    if (i > 0) out << "\n";
    out << "--- " << name << ": " << shown.screens[i].title << " ---\n"
        << screenText(shown.screens[i].screen);
  }
  if (!shown.failure.empty()) {
    err << shown.failure << "\n";
    return 1;
  }
  return 0;
}

// Takes -o in the same forms as build. Since "--output" is matched whole, its folder must be a
// separate argument: "--output=DIR" is refused as unknown.
int sheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string outDir = ".";
  std::vector<std::string> files;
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
      return usage(err, "unknown option '" + arg + "' for sheet");
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return usage(err, "sheet needs at least one question file");
  Diagnostics diags;
  // writeSheets is handed `out` for its own reports, and its result, not the error count, decides
  // the status.
  bool ok = writeSheets(files, outDir, diags, out);
  diags.print(err);
  return ok ? 0 : 1;
}

int grade(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  // No option here takes a value, so a plain loop over the arguments is enough. The names are
  // collected first: a bad option in last place stops the command before any file is graded.
  for (const std::string& arg : args) {
    if (isHelp(arg)) {
      printHelp(out);
      return 0;
    }
    if (arg.starts_with("-") && arg != "-")
      return usage(err, "unknown option '" + arg + "' for grade");
    files.push_back(arg);
  }
  if (files.empty()) return usage(err, "grade needs at least one answers file");
  Diagnostics diags;
  // The grades go to `out` during this call and the diagnostics to `err` after it, so a table can
  // appear even when the status is 1.
  bool ok = gradeFiles(files, out, diags);
  diags.print(err);
  return ok ? 0 : 1;
}

int keys(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Both programs unless --program narrows it down. A later --program replaces the choice and does
  // not add to it.
  std::vector<const drill::Edition*> chosen = allEditions();
  bool tsv = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (isHelp(arg)) {
      printHelp(out);
      return 0;
    }
    std::string value;
    bool missing;
    int refused = 0;
    const drill::Edition* edition = nullptr;
    if (programArgument(args, i, err, edition, refused)) {
      // Leaves before `chosen` could take in the null edition that an unknown name gives.
      if (refused) return refused;
      chosen = {edition};
    } else if (optionValue(args, i, "--format", value, missing)) {
      // Covers a missing value as well: optionValue leaves `value` empty then, which is neither of
      // the two names.
      if (value != "table" && value != "tsv") return usage(err, "--format needs table or tsv");
      tsv = value == "tsv";
    } else {
      // keys reads the built-in tables and no files, so every other argument is an error, with or
      // without a '-'.
      return usage(err, "unknown argument '" + arg + "' for keys");
    }
  }
  out << (tsv ? keysTsv(chosen) : keysTable(chosen));
  return 0;
}

}  // namespace

int runDrillkit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Must stay first: the lines below read args[0] and step past it with args.begin() + 1.
  if (args.empty())
    return usage(err, "no command given (build, check, preview, sheet, grade, init or keys)");
  std::vector<std::string> rest(args.begin() + 1, args.end());
  // Handles help asked for in place of a command. In "drillkit build --help" the word is among
  // `rest`, and build answers it.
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
  if (args[0] == "preview") return preview(rest, out, err);
  if (args[0] == "sheet") return sheet(rest, out, err);
  if (args[0] == "grade") return grade(rest, out, err);
  if (args[0] == "init") {
    // init has no argument loop of its own. A name that begins with '-' is refused, so a mistyped
    // option does not end up as a new folder.
    if (rest.size() != 1 || rest[0].starts_with("-")) return usage(err, "init takes one folder");
    return initCourseware(installedSources(), rest[0], out, err);
  }
  if (args[0] == "keys") return keys(rest, out, err);
  return usage(err, "unknown command '" + args[0] + "'");
}

}  // namespace drillkit
