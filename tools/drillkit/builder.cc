/*
 * Turns parsed courseware sources into the bytes of content files, and writes a file only when its
 * source drew no error. A source goes from readSource, which identifies its target and parses it,
 * through buildParsed, which picks the question or the message layout, to the write at the end of
 * buildFiles. The Diagnostics passed along decides what may be used: the layout steps return their
 * text even after reporting an error, so a caller must ask for errors before using it.
 * buildContent takes the same path in memory, without touching files.
 */
#include "tools/drillkit/builder.h"

#include <filesystem>
#include <map>

#include "console/replace_file.h"
#include "tools/drillkit/cues.h"
#include "tools/drillkit/file_io.h"
#include "tools/drillkit/lexical_cues.h"
#include "tools/drillkit/source.h"
#include "tools/drillkit/wrap.h"

namespace drillkit {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string rows(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " row" : " rows");
}

// Nothing is escaped here, so the text must hold no double quote of its own. An empty text still
// gives a field, which keeps the number of fields fixed.
std::string asField(std::string_view text) {
  return "\"" + std::string(text) + "\"" + std::string(kLineEnd);
}

// Lays out one question file. It keeps references to the caller's path, target and diagnostics, so
// it must not outlive them; buildParsed uses it within a single expression.
class QuestionBuilder {
 public:
  QuestionBuilder(const std::string& file, const ContentFile& target, Diagnostics& diags)
      : file_(file), target_(target), diags_(diags) {}

  std::string build(const QuestionSourceFile& source) {
    checkCount(source);
    std::string out;
    for (std::size_t q = 0; q < source.questions.size(); ++q) {
      if (q > 0) out += kLineEnd;  // a blank line between questions; the reader skips it
      out += question(source.questions[q], static_cast<int>(q) + 1);
    }
    return out;
  }

 private:
  void checkCount(const QuestionSourceFile& source) {
    int count = target_.group->count;
    int have = static_cast<int>(source.questions.size());
    if (have < count) {
      diags_.error(file_, source.lastLine + 1, 1,
                   "the source ends after " + std::to_string(have) + " questions; " +
                       target_.describe() + " has " + std::to_string(count));
    } else if (have > count) {
      // Index `count` is the first question too many: with 5 allowed, questions[5] is the sixth.
      const SourcePos& pos = source.questions[static_cast<std::size_t>(count)].pos;
      diags_.error(file_, pos.line, pos.column,
                   "question " + std::to_string(count + 1) +
                       " is one too many: " + target_.describe() + " has " + std::to_string(count));
    }
  }

  std::string question(const QuestionSource& q, int position) {
    std::string out;
    std::string name = "question " + std::to_string(q.number);
    checkKey(q, position, name);
    // 0 when the key has no letter for this position; it then matches no explanation below.
    char correct = position <= static_cast<int>(target_.group->key.size())
                       ? target_.group->key[static_cast<std::size_t>(position - 1)]
                       : 0;
    for (int i = 0; i < kItems; ++i) {
      const SourceText& item = q.items[static_cast<std::size_t>(i)];
      std::string what = std::string(itemName(i)) + " of " + name;
      std::string text = item.text;
      std::size_t limit = i == 0 ? kStemRows : i <= 5 ? kChoiceRows : kBlockRows;
      // The label goes on before wrapping, so its four characters take room from the choice's
      // first row.
      if (i >= 1 && i <= 5) {
        text = "(" + std::string(itemName(i)) + ") " + text;
        what = "choice " + what;
      }
      if (item.present && item.text.empty())
        diags_.warning(file_, item.pos.line, item.pos.column, what + " is empty");
      // These are the texts whose last allowed row the status line covers. The names of items 7 to
      // 11 end in their choice letter: with key letter E, only item 11, "why E", matches.
      bool shownUnderStatus = i == 6 || (i >= 7 && itemName(i).back() == correct);
      out += asField(wrapped(text, item.pos, what, limit, shownUnderStatus));
    }
    return out;
  }

  void checkKey(const QuestionSource& q, int position, const std::string& name) {
    const std::string_view key = target_.group->key;
    // Silent where there is nothing to compare: no choice marked, which parsing reports; a
    // question past the count, which checkCount reports; or a key too short.
    if (q.marked == 0 || position > target_.group->count || position > static_cast<int>(key.size()))
      return;
    char expected = key[static_cast<std::size_t>(position - 1)];
    if (q.marked != expected) {
      diags_.error(file_, q.markPos.line, q.markPos.column,
                   name + " marks " + std::string(1, q.marked) +
                       " as correct, but the answer key of " + target_.describe() + " gives " +
                       std::string(1, expected));
    }
  }

  // `text` wrapped into at most `limit` rows, padded for the reader.
  std::string wrapped(const std::string& text, const SourcePos& pos, const std::string& what,
                      std::size_t limit, bool shownUnderStatus) {
    Wrapped w = wrapToFit(text, limit);
    if (w.rows.size() > limit) {
      diags_.error(file_, pos.line, pos.column,
                   what + " takes " + rows(w.rows.size()) + " of 40 characters; at most " +
                       rows(limit) + " are shown");
    } else if (shownUnderStatus && w.rows.size() == limit) {
      // A text that just fills its limit can still be built, so this is a warning: a hint may have
      // 6 rows, but only 5 stay in view.
      diags_.warning(file_, pos.line, pos.column,
                     what + " takes " + rows(w.rows.size()) +
                         "; its last row is covered by the status line: keep it to " +
                         rows(limit - 1));
    }
    if (w.cutWord) {
      diags_.warning(file_, pos.line, pos.column,
                     what + " has a word longer than 40 characters, cut across rows");
    }
    return joinRows(w.rows);
  }

  const std::string& file_;
  const ContentFile& target_;
  Diagnostics& diags_;
};

std::string buildMessages(const MessageSourceFile& source, const std::string& file,
                          Diagnostics& diags) {
  if (source.pages.empty()) {
    diags.error(file, source.lastLine + 1, 1, "no 'page' line: the message has no page");
  } else if (source.pages.size() > kMaxPages) {
    const SourcePos& pos = source.pages[kMaxPages].pos;
    diags.error(file, pos.line, pos.column,
                "page " + std::to_string(kMaxPages + 1) + ": a message has at most " +
                    std::to_string(kMaxPages) + " pages");
  }
  // The page count comes first, then a blank line and nine fields for each page: two pages make 1
  // + 2 x 9 = 19 fields.
  std::string out = std::to_string(source.pages.size()) + std::string(kLineEnd);
  for (std::size_t p = 0; p < source.pages.size(); ++p) {
    const MessagePage& page = source.pages[p];
    std::string pageName = "page " + std::to_string(p + 1);
    if (page.lines.size() > kPageLines) {
      const SourcePos& pos = page.lines[kPageLines].pos;
      diags.error(file, pos.line, pos.column,
                  pageName + " has " + std::to_string(page.lines.size()) +
                      " lines; a page shows at most " + std::to_string(kPageLines));
    }
    out += kLineEnd;
    // Runs to nine whatever the page holds: a short page is filled up with empty fields, and lines
    // past the ninth, reported above, are left out.
    for (std::size_t l = 0; l < kPageLines; ++l) {
      if (l >= page.lines.size()) {
        out += asField("");
        continue;
      }
      const SourceText& line = page.lines[l];
      Wrapped w = wrapToFit(line.text, kMessageLineRows);
      if (w.rows.size() > kMessageLineRows) {
        diags.error(file, line.pos.line, line.pos.column,
                    "line " + std::to_string(l + 1) + " of " + pageName + " takes " +
                        rows(w.rows.size()) + " of 40 characters; a line shows at most " +
                        rows(kMessageLineRows));
      }
      if (w.cutWord) {
        diags.warning(file, line.pos.line, line.pos.column,
                      "a word longer than 40 characters is cut across rows");
      }
      out += asField(joinRows(w.rows));
    }
  }
  return out;
}

// Parses `bytes` as the source `parsed` names; false when it is not text.
bool parseSource(std::string_view bytes, ParsedSource& parsed, Diagnostics& diags) {
  // Fills only the half of `parsed` that the target's kind calls for; the other stays empty, so a
  // message source adds no questions to the summary in buildFiles.
  if (parsed.target.kind == ContentFile::Kind::questions) {
    parsed.questions = parseQuestionSource(bytes, parsed.path, diags);
    return !parsed.questions.notText;
  }
  parsed.messages = parseMessageSource(bytes, parsed.path, diags);
  return !parsed.messages.notText;
}

}  // namespace

std::optional<std::string> buildContent(std::string_view source, const std::string& sourcePath,
                                        const ContentFile& target, Diagnostics& diags) {
  // `diags` may already hold errors of other sources, so only a rise in the count refuses this
  // one.
  int errorsBefore = diags.errorCount();
  ParsedSource parsed{sourcePath, target, {}, {}};
  if (!parseSource(source, parsed, diags)) return std::nullopt;
  std::string out = buildParsed(parsed, diags);
  if (diags.errorCount() != errorsBefore) return std::nullopt;
  return out;
}

std::string buildParsed(const ParsedSource& source, Diagnostics& diags) {
  if (source.target.kind == ContentFile::Kind::questions)
    return QuestionBuilder(source.path, source.target, diags).build(source.questions);
  return buildMessages(source.messages, source.path, diags);
}

std::optional<ParsedSource> readSource(const std::string& sourcePath, Diagnostics& diags) {
  std::string name = std::filesystem::path(sourcePath).stem().string();
  // The name is settled before the file is opened. Position 0, 0 goes with errors about the file
  // as a whole.
  std::optional<ContentFile> target = identifyContentFile(name);
  if (!target) {
    diags.error(sourcePath, 0, 0, unknownNameMessage(name));
    return std::nullopt;
  }
  std::string bytes, error;
  if (!readWholeFile(sourcePath, bytes, error)) {
    diags.error(sourcePath, 0, 0, "cannot read the source: " + error);
    return std::nullopt;
  }
  ParsedSource parsed{sourcePath, *target, {}, {}, {}};
  std::error_code ec;
  parsed.modified = std::filesystem::last_write_time(sourcePath, ec);
  // Only bytes that are not text end here. Other parse errors stay in `diags` and the source is
  // returned, so that building it and searching for cues can report more in the same run.
  if (!parseSource(bytes, parsed, diags)) return std::nullopt;
  return parsed;
}

bool buildFiles(const std::vector<std::string>& sourcePaths, const std::string& outDir,
                const BuildOptions& options, Diagnostics& diags, BuildSummary* summary) {
  namespace fs = std::filesystem;
  std::vector<ParsedSource> sources;
  std::map<std::string, std::string> sourceOf;  // content file name -> its first source
  for (const std::string& path : sourcePaths) {
    if (std::optional<ParsedSource> parsed = readSource(path, diags)) {
      // Both paths get an error because the write loop goes by errors per path; an error at the
      // second alone would let the first be written.
      auto [first, fresh] = sourceOf.emplace(parsed->target.name(), path);
      if (!fresh) {
        diags.error(path, 0, 0,
                    "a second source for " + parsed->target.name() + ": " + first->second +
                        " is one already; build one of them");
        diags.error(
            first->second, 0, 0,
            "a second source for " + parsed->target.name() + " is " + path + "; build one of them");
      }
      sources.push_back(std::move(*parsed));
    }
  }
  std::vector<std::string> built;
  // Faulty sources are built too, so that built[i] belongs to sources[i] in the write loop.
  for (const ParsedSource& source : sources) built.push_back(buildParsed(source, diags));
  if (options.cues) findCues(sources, diags);
  // The order matters: cues found above are raised to errors with the other warnings, while the
  // lexical cues come afterwards and follow their own switch.
  if (options.warningsAreErrors) diags.warningsAsErrors();
  if (options.cues && options.lexicon)
    findLexicalCues(sources, *options.lexicon, options.lexicalWarningsAreErrors, diags);
  if (!sources.empty()) {
    std::error_code ec;
    fs::create_directories(outDir, ec);
  }
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const ParsedSource& source = sources[i];
    if (diags.errorCount(source.path) > 0) continue;
    std::string out = (fs::path(outDir) / source.target.name()).string(), error;
    if (!console::replaceFile(out, built[i], error)) {
      diags.error(source.path, 0, 0, "cannot write " + out + ": " + error);
    } else if (summary) {
      ++summary->files;
      summary->questions += static_cast<int>(source.questions.questions.size());
    }
  }
  // Looks at the whole of `diags`, so sources that could not be read count, and so do errors it
  // held before the call.
  return diags.errorCount() == 0;
}

bool buildFile(const std::string& sourcePath, const std::string& outDir, Diagnostics& diags) {
  return buildFiles({sourcePath}, outDir, {}, diags);
}

}  // namespace drillkit
