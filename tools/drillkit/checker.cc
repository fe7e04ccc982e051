#include "tools/drillkit/checker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/posix_file.h"
#include "console/text_reader.h"
#include "tools/drillkit/builder.h"
#include "tools/drillkit/utf8.h"
#include "tools/drillkit/wrap.h"

namespace drillkit {
namespace {

constexpr std::size_t kStemChars = kStemRows * kSliceWidth;
constexpr std::size_t kChoiceChars = kChoiceRows * kSliceWidth;
constexpr std::size_t kBlockChars = kBlockRows * kSliceWidth;
constexpr std::size_t kLineChars = kMessageLineRows * kSliceWidth;
constexpr std::size_t kClearOfStatus = kBlockRowsClearOfStatus * kSliceWidth;

std::string quote(std::string_view cp437) {
  std::string text = "'";
  for (char c : cp437) text += console::glyphUtf8(static_cast<std::uint8_t>(c));
  return text + "'";
}

// A place in a content file. Lines end at LF, CR LF or a lone CR, as the
// programs' reader ends them.
struct Position {
  std::int64_t line = 1;
  std::int64_t column = 1;
};

// Counts lines over bytes fed to it in order.
class LineCounter {
 public:
  void feed(char c) {
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {
        ++offset_;
        newLine();
        return;
      }
      newLine();
    }
    ++offset_;
    if (c == '\n') newLine();
    if (c == '\r') pendingCr_ = true;
  }
  // Where the next byte fed stands.
  Position here() const {
    if (pendingCr_) return {line_ + 1, 1};
    return {line_, static_cast<std::int64_t>(offset_ - lineStart_) + 1};
  }
  std::uint64_t offset() const { return offset_; }

 private:
  void newLine() {
    ++line_;
    lineStart_ = offset_;
  }
  std::int64_t line_ = 1;
  std::uint64_t offset_ = 0;
  std::uint64_t lineStart_ = 0;
  bool pendingCr_ = false;
};

// The file as the programs' reader sees it, chunk by chunk, watched on the way:
// the line ends and the bytes that look like UTF-8 are checked as they pass,
// and the bytes from the start of the field being read are kept (up to a
// bound), so that its raw form and the places in it can be told without ever
// holding the whole file.
class WatchedFile : public console::ByteSource {
 public:
  // Bytes kept of one field: more than the reader keeps of its text.
  static constexpr std::size_t kKept = console::TextReader::kMaxText + 128 * 1024;

  WatchedFile(std::unique_ptr<console::ByteSource> source, const std::string& path,
              Diagnostics& diags)
      : source_(std::move(source)), path_(path), diags_(diags) {}

  std::string_view next(std::string& error) override {
    std::string_view got = source_->next(error);
    chunkStart_ = head_;
    chunk_.assign(got);
    for (char c : got) {
      lineEnds(c);
      if (c == '\0' && !nul_) nul_ = head_.here();
      head_.feed(c);
    }
    utf8(got);
    bool contiguous = keptFrom_ + kept_.size() == chunkStart_.offset();
    if (contiguous && kept_.size() < kKept) kept_.append(got.substr(0, kKept - kept_.size()));
    return got;
  }

  // The field being read starts at `offset` (a place in the chunk the reader
  // holds): bytes before it are let go.
  void mark(std::uint64_t offset) {
    if (offset <= keptFrom_ + kept_.size()) {
      std::size_t drop = static_cast<std::size_t>(offset - keptFrom_);
      for (std::size_t i = 0; i < drop; ++i) base_.feed(kept_[i]);
      kept_.erase(0, drop);
    } else {  // past what was kept of a long field: start again from the chunk
      std::size_t skip = static_cast<std::size_t>(offset - chunkStart_.offset());
      base_ = chunkStart_;
      for (std::size_t i = 0; i < skip && i < chunk_.size(); ++i) base_.feed(chunk_[i]);
      kept_ = chunk_.substr(std::min(skip, chunk_.size()));
    }
    keptFrom_ = offset;
  }
  // The kept byte at `offset`, if it is kept.
  std::optional<char> byteAt(std::uint64_t offset) const {
    if (offset < keptFrom_ || offset - keptFrom_ >= kept_.size()) return std::nullopt;
    return kept_[static_cast<std::size_t>(offset - keptFrom_)];
  }
  // The kept bytes from `offset` on, and whether they run to the end of what
  // has been read.
  std::string_view keptFrom(std::uint64_t offset) const {
    if (offset < keptFrom_ || offset - keptFrom_ > kept_.size()) return {};
    return std::string_view(kept_).substr(static_cast<std::size_t>(offset - keptFrom_));
  }
  bool keptAll() const { return keptFrom_ + kept_.size() == head_.offset(); }
  // Where byte `offset` stands. Kept bytes and the end of the file are told
  // exactly; a place further into a field than is kept, as the last kept byte.
  Position at(std::uint64_t offset) const {
    if (offset >= head_.offset()) return head_.here();
    LineCounter counter = base_;
    for (std::size_t i = 0; keptFrom_ + i < offset && i < kept_.size(); ++i) counter.feed(kept_[i]);
    return counter.here();
  }
  // Decides the line-end checks on what has been read.
  void finish() {
    utf8({});
    if (afterCr_ && !lineEndsDone_) {
      warn(crAt_, "carriage return without a line feed; lines end with CR LF");
      lineEndsDone_ = true;
    }
    if (lineEndsDone_ || !firstLf_) return;
    lineEndsDone_ = true;
    warn(*firstLf_, sawCrLf_ ? "mixed line ends: this line ends with LF only, others with CR LF"
                             : "lines end with LF only; content files end lines with CR LF");
  }
  // Where the first NUL byte stands, once one has passed.
  std::optional<Position> nul() const { return nul_; }

 private:
  void warn(const Position& p, std::string message) {
    diags_.warning(path_, p.line, p.column, std::move(message));
  }

  void lineEnds(char c) {
    if (lineEndsDone_) return;
    if (afterCr_) {
      afterCr_ = false;
      if (c == '\n') {
        sawCrLf_ = true;
        return;
      }
      warn(crAt_, "carriage return without a line feed; lines end with CR LF");
      lineEndsDone_ = true;
      return;
    }
    if (c == '\r') {
      afterCr_ = true;
      crAt_ = head_.here();
    } else if (c == '\n' && !firstLf_) {
      firstLf_ = head_.here();
    }
  }

  void utf8(std::string_view got) {
    // A sequence may run over the end of a chunk: up to three bytes wait for
    // the next one (or the end of the file).
    std::string bytes = carry_ + std::string(got);
    LineCounter counter = carryAt_;
    std::size_t end =
        got.empty() ? bytes.size() : bytes.size() - std::min<std::size_t>(3, bytes.size());
    std::size_t i = 0;
    for (; i < end; ++i) {
      std::size_t len = multiByteLength(std::string_view(bytes).substr(i));
      if (len > 0) {
        Position p = counter.here();
        if (p.line != utf8Line_) {
          std::string sequence = bytes.substr(i, len);
          warn(p, "bytes that look like UTF-8 ('" + sequence +
                      "'); content files are code page 437, where they show as " + quote(sequence));
          utf8Line_ = p.line;
        }
        for (std::size_t k = 1; k < len; ++k) counter.feed(bytes[i++]);
      }
      counter.feed(bytes[i]);
    }
    carry_ = bytes.substr(i);
    carryAt_ = counter;
  }

  std::unique_ptr<console::ByteSource> source_;
  const std::string& path_;
  Diagnostics& diags_;
  LineCounter head_;  // at the next byte to come
  LineCounter base_;  // at the first kept byte
  std::string kept_;
  std::uint64_t keptFrom_ = 0;
  LineCounter chunkStart_;  // at the first byte of the last chunk
  std::string chunk_;       // the last chunk, as the reader holds it
  std::optional<Position> nul_;
  // line ends
  bool afterCr_ = false, sawCrLf_ = false, lineEndsDone_ = false;
  Position crAt_;
  std::optional<Position> firstLf_;
  // UTF-8
  std::string carry_;
  LineCounter carryAt_;
  std::int64_t utf8Line_ = 0;
};

class FileChecker {
 public:
  FileChecker(const std::string& path, const ContentFile& file, Diagnostics& diags)
      : path_(path), file_(file), diags_(diags) {}

  void run(std::unique_ptr<console::ByteSource> source) {
    auto watched = std::make_unique<WatchedFile>(std::move(source), path_, diags_);
    watched_ = watched.get();
    reader_ = std::make_unique<console::TextReader>(std::move(watched));
    if (file_.kind == ContentFile::Kind::questions) {
      checkQuestions();
    } else {
      checkMessages();
    }
    watched_->finish();
  }

 private:
  // One field as read, with where its text starts in the file.
  struct Field {
    std::string text;
    std::uint64_t textStart = 0;
    bool ok = false;   // read, and its syntax is sound
    bool end = false;  // nothing more can be read
  };

  void report(std::uint64_t offset, Severity severity, std::string message) {
    Position p = watched_->at(offset);
    if (severity == Severity::error) {
      diags_.error(path_, p.line, p.column, std::move(message));
    } else {
      diags_.warning(path_, p.line, p.column, std::move(message));
    }
  }
  void errorAt(std::uint64_t offset, std::string message) {
    report(offset, Severity::error, std::move(message));
  }
  void warningAt(std::uint64_t offset, std::string message) {
    report(offset, Severity::warning, std::move(message));
  }

  // A NUL byte: the file is no text at all, and checking stops there.
  bool notText() {
    if (stopped_) return true;
    std::optional<Position> nul = watched_->nul();
    if (!nul) return false;
    diags_.error(path_, nul->line, nul->column,
                 "a NUL byte: this is not a text file; stopped checking it");
    stopped_ = true;
    return true;
  }

  // True, with the reader's reason reported at `offset` (where the blanks
  // began), when the reader stopped short of the end: a run of blanks longer
  // than a field may be. The drill stops there with the same reason.
  bool stoppedByTheReader(std::uint64_t offset) {
    if (reader_->error().empty()) return false;
    errorAt(offset,
            std::string(file_.edition->program) + " stops with an error here: " + reader_->error());
    return true;
  }

  // Reads the next field and checks its syntax; `number` counts fields from 1.
  Field read(std::size_t number, std::size_t expected) {
    Field field;
    if (notText()) {
      field.end = true;
      return field;
    }
    std::uint64_t before = reader_->offset();
    if (reader_->atEnd()) {
      if (!stoppedByTheReader(before)) {
        errorAt(reader_->offset(), "the file ends after " + std::to_string(number - 1) +
                                       " fields; " + std::string(file_.edition->program) +
                                       " reads " + std::to_string(expected) +
                                       " and stops with an error");
      }
      field.end = true;
      return field;
    }
    std::uint64_t start = reader_->offset();
    watched_->mark(start);
    if (reader_->readField(field.text) != console::TextReader::Status::ok) {
      errorAt(start, "read error: " + reader_->error());
      field.end = true;
      return field;
    }
    if (notText()) {
      field.end = true;
      return field;
    }
    std::uint64_t end = reader_->offset();
    field.ok = true;
    field.textStart = start;
    if (watched_->byteAt(start) != '"') {
      if (field.text.find('"') != std::string::npos) {
        errorAt(start + field.text.find('"'),
                "a double quote inside a field that does not begin with one: the screen shows "
                "it (" +
                    quote(field.text.substr(0, 60)) + "); quote the whole field");
      }
      return field;
    }
    field.textStart = start + 1;
    std::string_view rest = watched_->keptFrom(start + 1);
    std::size_t close = rest.find('"');
    if (close == std::string_view::npos && watched_->keptAll()) {
      errorAt(start, "quoted text has no closing quote: it runs to the end of the file");
      field.ok = false;
      return field;
    }
    if (field.text.find_first_of("\r\n") != std::string::npos) {
      errorAt(start, "quoted text runs over a line end");
    }
    if (close == std::string_view::npos) return field;  // a field too long to keep
    std::uint64_t closeAt = start + 1 + close;
    std::string_view after = rest.substr(close + 1, end > closeAt ? end - closeAt - 1 : 0);
    if (!after.empty() && after.back() == ',') after.remove_suffix(1);
    if (after.find_first_not_of(' ') != std::string_view::npos) {
      warningAt(closeAt + 1,
                "text after the closing quote is dropped: " + quote(after.substr(0, 60)));
    }
    return field;
  }

  // Length and slice-boundary checks of one text shown in `shown` characters.
  void checkText(const Field& field, const std::string& what, std::size_t shown,
                 const std::string& overflow) {
    const std::string& text = field.text;
    if (text.size() > shown) {
      errorAt(field.textStart,
              what + " is " + std::to_string(text.size()) + " characters; " + overflow);
    }
    for (std::size_t k : cutBoundaries(text, shown)) {
      std::size_t boundary = k * kSliceWidth;
      std::size_t from = text.find_last_of(' ', boundary - 1);
      from = from == std::string::npos ? 0 : from + 1;
      std::size_t to = std::min(text.find(' ', boundary), text.size());
      warningAt(field.textStart + boundary,
                what + ": the word " + quote(std::string_view(text).substr(from, to - from)) +
                    " is cut between rows " + std::to_string(k) + " and " + std::to_string(k + 1) +
                    ", unless row " + std::to_string(k) + " ends with a word in its 40th column");
    }
    for (std::size_t row = kSliceWidth; row < std::min(text.size(), shown); row += kSliceWidth) {
      if (text[row] == ' ' && text[row - 1] != ' ') {
        warningAt(field.textStart + row,
                  what + ": row " + std::to_string(row / kSliceWidth + 1) + " begins with a blank");
      }
    }
  }

  void checkQuestions() {
    const drill::GroupInfo& group = *file_.group;
    std::size_t expected = 12 * static_cast<std::size_t>(group.count);
    if (reader_->atEnd()) {
      if (!notText() && !stoppedByTheReader(0))
        errorAt(0, "the file is empty: " + std::string(file_.edition->program) +
                       " stops with an error ('the file ends before all its fields are read')");
      return;
    }
    for (std::size_t n = 1; n <= expected; ++n) {
      Field field = read(n, expected);
      if (field.end) return;
      if (!field.ok) continue;
      checkQuestionField(field, static_cast<int>((n - 1) / 12) + 1, static_cast<int>((n - 1) % 12));
    }
    checkRest(expected);
  }

  void checkQuestionField(const Field& field, int q, int item) {
    std::string question = "question " + std::to_string(q);
    std::string_view key = file_.group->key;
    char correct =
        static_cast<std::size_t>(q) <= key.size() ? key[static_cast<std::size_t>(q - 1)] : 0;
    if (item == 0) {
      checkText(field, "the stem of " + question, kStemChars,
                "the screen shows the first 200 (5 rows)");
    } else if (item <= 5) {
      char letter = static_cast<char>('A' + item - 1);
      std::string label = std::string("(") + letter + ")";
      std::string what = "choice " + std::string(1, letter) + " of " + question;
      if (field.text.substr(0, 3) != label) {
        errorAt(field.textStart, what + " does not begin with its label '" + label +
                                     "'; the programs mark tried choices by it");
      }
      std::string next =
          item == 5 ? std::string("the pass line") : "choice " + std::string(1, letter + 1);
      checkText(field, what, kChoiceChars, "beyond 80 it runs on into the rows of " + next);
    } else {
      std::string what = item == 6 ? "the hint of " + question
                                   : "the explanation of choice " +
                                         std::string(1, static_cast<char>('A' + item - 7)) +
                                         " of " + question;
      checkText(field, what, kBlockChars, "the screen shows the first 240 (6 rows)");
      bool underStatus = item == 6 || 'A' + item - 7 == correct;
      if (underStatus && field.text.size() > kClearOfStatus && field.text.size() <= kBlockChars) {
        warningAt(
            field.textStart,
            what + " takes 6 rows; the status line covers the last: keep it to 200 characters");
      }
    }
  }

  void checkMessages() {
    std::string program(file_.edition->program);
    if (reader_->atEnd()) {
      if (!notText() && !stoppedByTheReader(0))
        errorAt(0, "the file is empty: " + program + " reads a page count and stops with an error");
      return;
    }
    Field count = read(1, 1);
    if (!count.ok) return;
    double value = console::textToNumber(count.text);
    bool whole =
        !count.text.empty() && count.text.find_first_not_of("0123456789") == std::string::npos;
    if (!whole) {
      errorAt(count.textStart, "the page count " + quote(count.text) +
                                   " is not a whole number from 0 to " + std::to_string(kMaxPages));
    } else if (value > static_cast<double>(kMaxPages)) {
      errorAt(count.textStart, "the page count " + count.text + " is above " +
                                   std::to_string(kMaxPages) + ": a message has at most " +
                                   std::to_string(kMaxPages) + " pages");
    } else if (value == 0) {
      warningAt(count.textStart, "the page count is 0: no page is shown");
    }
    // The program stops at a count above 5 before it reads a page; below 1
    // (a huge negative count included) it shows none. Only a value in between
    // is converted: converting one outside what size_t holds is undefined.
    if (value >= static_cast<double>(kMaxPages + 1)) return;
    std::size_t pages = value < 1 ? 0 : static_cast<std::size_t>(std::floor(value));
    std::size_t expected = 1 + kPageLines * pages;
    for (std::size_t n = 2; n <= expected; ++n) {
      Field field = read(n, expected);
      if (field.end) return;
      if (!field.ok) continue;
      std::size_t page = (n - 2) / kPageLines + 1, line = (n - 2) % kPageLines + 1;
      checkText(field, "line " + std::to_string(line) + " of page " + std::to_string(page),
                kLineChars, "only the first 80 are shown");
    }
    checkRest(expected);
  }

  void checkRest(std::size_t expected) {
    if (notText() || reader_->atEnd()) return;
    warningAt(reader_->offset(), "fields after field " + std::to_string(expected) +
                                     " are not read: " + std::string(file_.edition->program) +
                                     " reads " + std::to_string(expected) + " fields for " +
                                     file_.describe());
  }

  const std::string& path_;
  const ContentFile& file_;
  Diagnostics& diags_;
  WatchedFile* watched_ = nullptr;  // owned by the reader
  std::unique_ptr<console::TextReader> reader_;
  bool stopped_ = false;
};

// A name of the form of the content files' ("SK2B8", "vrb2a1", "MESS2A"), but
// no other file (sources, notes, SWITCH).
bool looksLikeContentName(const std::string& name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (upper.find('.') != std::string::npos) return false;
  for (const drill::Edition* edition : allEditions()) {
    for (std::string_view prefix : {edition->questionPrefix, std::string_view("MESS")}) {
      if (upper.starts_with(std::string(prefix) + std::string(edition->moduleTag))) return true;
    }
  }
  return false;
}

}  // namespace

void checkContentFile(const std::string& path, const ContentFile& file, Diagnostics& diags) {
  std::string error;
  std::unique_ptr<console::ByteSource> source = console::openPosixFile(path, error);
  if (!source) {
    diags.error(path, 0, 0, "cannot read: " + error);
    return;
  }
  FileChecker(path, file, diags).run(std::move(source));
}

void checkContentBytes(std::string_view bytes, const std::string& path, const ContentFile& file,
                       Diagnostics& diags, std::size_t chunk) {
  class Bytes : public console::ByteSource {
   public:
    Bytes(std::string_view bytes, std::size_t chunk) : rest_(bytes), chunk_(chunk) {}
    std::string_view next(std::string&) override {
      std::string_view got = rest_.substr(0, chunk_);
      rest_.remove_prefix(got.size());
      return got;
    }

   private:
    std::string_view rest_;
    std::size_t chunk_;
  };
  FileChecker(path, file, diags)
      .run(std::make_unique<Bytes>(bytes, std::max<std::size_t>(chunk, 1)));
}

void checkDirectory(const std::string& dir, const CheckOptions& options, Diagnostics& diags,
                    CheckSummary* summary) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    diags.error(dir, 0, 0, fs::exists(dir, ec) ? "not a folder" : "no such folder");
    return;
  }
  std::vector<const drill::Edition*> editions =
      options.program ? std::vector<const drill::Edition*>{options.program} : allEditions();
  for (const drill::Edition* edition : editions) {
    for (const ContentFile& file : filesOpenedBy(*edition)) {
      std::string path = dir == "." ? file.name() : (fs::path(dir) / file.name()).string();
      if (!fs::exists(path, ec)) {
        if (ec) {  // there, but it cannot be reached: a loop of symbolic links, say
          diags.error(path, 0, 0, "cannot open: " + ec.message());
          continue;
        }
        if (!options.partial) {
          diags.error(path, 0, 0,
                      "missing: " + std::string(edition->program) + " opens it for " +
                          file.describe().substr(edition->program.size() + 1));
        }
        continue;
      }
      checkContentFile(path, file, diags);
      if (summary) {
        ++summary->files;
        if (file.group) summary->questions += file.group->count;
      }
    }
  }
  // A file named almost like a content file is likely one under a wrong name.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (identifyContentFile(name) || !looksLikeContentName(name)) continue;
    std::string path = dir == "." ? name : entry.path().string();
    diags.warning(path, 0, 0, unknownNameMessage(name));
  }
}

}  // namespace drillkit
