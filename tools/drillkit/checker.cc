#include "tools/drillkit/checker.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/posix_file.h"
#include "console/text_reader.h"
#include "tools/drillkit/builder.h"
#include "tools/drillkit/wrap.h"

namespace drillkit {
namespace {

constexpr std::size_t kStemChars = kStemRows * kSliceWidth;
constexpr std::size_t kChoiceChars = kChoiceRows * kSliceWidth;
constexpr std::size_t kBlockChars = kBlockRows * kSliceWidth;
constexpr std::size_t kLineChars = kMessageLineRows * kSliceWidth;
constexpr std::size_t kClearOfStatus = (kBlockRows - 1) * kSliceWidth;

// The whole file as bytes, through the same file access the programs use.
bool slurp(const std::string& path, std::string& bytes, std::string& error) {
  std::unique_ptr<console::ByteSource> source = console::openPosixFile(path, error);
  if (!source) return false;
  for (;;) {
    std::string_view got = source->next(error);
    if (got.empty()) return error.empty();
    bytes.append(got);
  }
}

std::string quote(std::string_view cp437) {
  std::string text = "'";
  for (char c : cp437) text += console::glyphUtf8(static_cast<std::uint8_t>(c));
  return text + "'";
}

// Length of the valid multi-byte UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8Sequence(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t need = b(0) >= 0xC2 && b(0) <= 0xDF   ? 2
                     : b(0) >= 0xE0 && b(0) <= 0xEF ? 3
                     : b(0) >= 0xF0 && b(0) <= 0xF4 ? 4
                                                    : 0;
  if (need == 0 || s.size() < need) return 0;
  for (std::size_t i = 1; i < need; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
  }
  return need;
}

class FileChecker {
 public:
  FileChecker(const std::string& path, const ContentFile& file, Diagnostics& diags)
      : path_(path), file_(file), diags_(diags) {}

  void run() {
    std::string error;
    if (!slurp(path_, raw_, error)) {
      diags_.error(path_, 0, 0, "cannot read: " + error);
      return;
    }
    indexLines();
    checkLineEnds();
    checkUtf8();
    std::unique_ptr<console::ByteSource> source = console::openPosixFile(path_, error);
    if (!source) {
      diags_.error(path_, 0, 0, "cannot read: " + error);
      return;
    }
    reader_ = std::make_unique<console::TextReader>(std::move(source));
    if (file_.kind == ContentFile::Kind::questions) {
      checkQuestions();
    } else {
      checkMessages();
    }
  }

 private:
  // One field as read, with where its text starts in the file.
  struct Field {
    std::string text;
    std::size_t textStart = 0;
    bool ok = false;   // read, and its syntax is sound
    bool end = false;  // nothing more can be read
  };

  void indexLines() {
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < raw_.size(); ++i) {
      if (raw_[i] == '\n' || (raw_[i] == '\r' && (i + 1 == raw_.size() || raw_[i + 1] != '\n')))
        lineStarts_.push_back(i + 1);
    }
  }

  void at(std::size_t offset, bool error, std::string message) {
    auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    int line = static_cast<int>(next - lineStarts_.begin());
    int column = static_cast<int>(offset - *(next - 1)) + 1;
    if (error) {
      diags_.error(path_, line, column, std::move(message));
    } else {
      diags_.warning(path_, line, column, std::move(message));
    }
  }
  void errorAt(std::size_t offset, std::string message) { at(offset, true, std::move(message)); }
  void warningAt(std::size_t offset, std::string message) { at(offset, false, std::move(message)); }

  void checkLineEnds() {
    std::size_t firstLf = std::string::npos, firstCrLf = std::string::npos;
    for (std::size_t i = 0; i < raw_.size(); ++i) {
      if (raw_[i] == '\n' && (i == 0 || raw_[i - 1] != '\r')) {
        if (firstLf == std::string::npos) firstLf = i;
      } else if (raw_[i] == '\n') {
        if (firstCrLf == std::string::npos) firstCrLf = i - 1;
      } else if (raw_[i] == '\r' && (i + 1 == raw_.size() || raw_[i + 1] != '\n')) {
        warningAt(i, "carriage return without a line feed; lines end with CR LF");
        return;
      }
    }
    if (firstLf == std::string::npos) return;
    if (firstCrLf == std::string::npos) {
      warningAt(firstLf, "lines end with LF only; content files end lines with CR LF");
    } else {
      warningAt(firstLf, "mixed line ends: this line ends with LF only, others with CR LF");
    }
  }

  void checkUtf8() {
    std::size_t lastLine = std::string::npos;
    for (std::size_t i = 0; i < raw_.size(); ++i) {
      std::size_t len = utf8Sequence(std::string_view(raw_).substr(i));
      if (len == 0) continue;
      auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), i);
      std::size_t lineIndex = static_cast<std::size_t>(line - lineStarts_.begin());
      if (lineIndex != lastLine) {
        warningAt(i, "bytes that look like UTF-8 ('" + raw_.substr(i, len) +
                         "'); content files are code page 437, where they show as " +
                         quote(std::string_view(raw_).substr(i, len)));
        lastLine = lineIndex;
      }
      i += len - 1;
    }
  }

  // Reads the next field and checks its syntax; `number` counts fields from 1.
  Field read(std::size_t number, std::size_t expected) {
    Field field;
    if (reader_->atEnd()) {
      errorAt(raw_.size(), "the file ends after " + std::to_string(number - 1) + " fields; " +
                               std::string(file_.edition->program) + " reads " +
                               std::to_string(expected) + " and stops with an error");
      field.end = true;
      return field;
    }
    std::size_t start = reader_->offset();
    if (reader_->readField(field.text) != console::TextReader::Status::ok) {
      errorAt(start, "read error: " + reader_->error());
      field.end = true;
      return field;
    }
    std::size_t end = reader_->offset();
    field.ok = true;
    field.textStart = start;
    if (raw_[start] != '"') return field;
    field.textStart = start + 1;
    std::size_t close = raw_.find('"', start + 1);
    if (close == std::string::npos) {
      errorAt(start, "quoted text has no closing quote: it runs to the end of the file");
      field.ok = false;
      return field;
    }
    if (field.text.find_first_of("\r\n") != std::string::npos) {
      errorAt(start, "quoted text runs over a line end");
    }
    std::string_view after = std::string_view(raw_).substr(close + 1, end - close - 1);
    if (!after.empty() && after.back() == ',') after.remove_suffix(1);
    if (after.find_first_not_of(' ') != std::string_view::npos) {
      warningAt(close + 1, "text after the closing quote is dropped: " + quote(after));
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
      std::size_t at = k * kSliceWidth;
      std::size_t from = text.find_last_of(' ', at - 1);
      from = from == std::string::npos ? 0 : from + 1;
      std::size_t to = std::min(text.find(' ', at), text.size());
      warningAt(field.textStart + at,
                what + ": the word " + quote(std::string_view(text).substr(from, to - from)) +
                    " is cut between rows " + std::to_string(k) + " and " + std::to_string(k + 1) +
                    ", unless row " + std::to_string(k) + " ends with a word in its 40th column");
    }
    for (std::size_t at = kSliceWidth; at < std::min(text.size(), shown); at += kSliceWidth) {
      if (text[at] == ' ' && text[at - 1] != ' ') {
        warningAt(field.textStart + at,
                  what + ": row " + std::to_string(at / kSliceWidth + 1) + " begins with a blank");
      }
    }
  }

  void checkQuestions() {
    const drill::GroupInfo& group = *file_.group;
    std::size_t expected = 12 * static_cast<std::size_t>(group.count);
    if (reader_->atEnd()) {
      errorAt(0, "the file is empty: " + std::string(file_.edition->program) +
                     " reads nothing and shows the texts of the group loaded before");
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
    std::size_t pages = value < 1 ? 0 : std::min(static_cast<std::size_t>(value), kMaxPages);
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
    if (reader_->atEnd()) return;
    warningAt(reader_->offset(), "fields after field " + std::to_string(expected) +
                                     " are not read: " + std::string(file_.edition->program) +
                                     " reads " + std::to_string(expected) + " fields for " +
                                     file_.describe());
  }

  const std::string& path_;
  const ContentFile& file_;
  Diagnostics& diags_;
  std::string raw_;
  std::vector<std::size_t> lineStarts_;
  std::unique_ptr<console::TextReader> reader_;
};

}  // namespace

void checkContentFile(const std::string& path, const ContentFile& file, Diagnostics& diags) {
  FileChecker(path, file, diags).run();
}

void checkDirectory(const std::string& dir, const CheckOptions& options, Diagnostics& diags) {
  namespace fs = std::filesystem;
  std::vector<const drill::Edition*> editions =
      options.program ? std::vector<const drill::Edition*>{options.program} : allEditions();
  for (const drill::Edition* edition : editions) {
    for (const ContentFile& file : filesOpenedBy(*edition)) {
      std::string path = dir == "." ? file.name() : (fs::path(dir) / file.name()).string();
      std::error_code ec;
      if (!fs::exists(path, ec)) {
        if (!options.partial) {
          diags.error(path, 0, 0,
                      "missing: " + std::string(edition->program) + " opens it for " +
                          file.describe().substr(edition->program.size() + 1));
        }
        continue;
      }
      checkContentFile(path, file, diags);
    }
  }
}

}  // namespace drillkit
