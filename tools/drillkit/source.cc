#include "tools/drillkit/source.h"

#include <algorithm>
#include <cstdio>

#include "console/glyphs.h"
#include "tools/drillkit/utf8.h"

namespace drillkit {
namespace {

constexpr std::array<std::string_view, kItems> kItemNames = {
    "stem", "A", "B", "C", "D", "E", "hint", "why A", "why B", "why C", "why D", "why E"};

std::string codePoint(char32_t ch) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
  return text;
}

// Why `ch` cannot stand in a text of a content file, or "" when it can; `code`
// is its code page 437 code then.
std::string refusal(char32_t ch, std::string_view utf8, std::uint8_t& code) {
  if (ch == '"') return "a text cannot contain a double quote: use single quotes";
  if (ch == '\t') return "tab character: use blanks";
  if (ch == 0x2018 || ch == 0x2019 || ch == 0x201C || ch == 0x201D) {
    return "typographic quote " + codePoint(ch) +
           " is not in the PC character set: use a straight single quote (')";
  }
  std::optional<std::uint8_t> mapped = console::codeOf(ch);
  bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
  if (!mapped && control) {
    return "the control character " + codePoint(ch) +
           " is not in the PC character set (code page 437)";
  }
  if (!mapped) {
    return "'" + std::string(utf8) + "' (" + codePoint(ch) +
           ") is not in the PC character set (code page 437)";
  }
  if (*mapped == '\r' || *mapped == '\n') {
    return "'" + std::string(utf8) + "' (" + codePoint(ch) +
           ") has the code of a line end and cannot stand in a content file";
  }
  code = *mapped;
  return {};
}

// One source line split off the file, with its number.
struct Line {
  int number;
  std::string_view raw;  // without the line end
};

// The lines of a source one at a time (a byte order mark at the start dropped).
class Lines {
 public:
  explicit Lines(std::string_view bytes) : rest_(bytes) {
    if (rest_.substr(0, 3) == "\xEF\xBB\xBF") rest_.remove_prefix(3);
  }
  bool next(Line& line) {
    if (done_ || rest_.empty()) return false;
    std::size_t end = rest_.find('\n');
    std::string_view raw = rest_.substr(0, end);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    line = {number_++, raw};
    if (end == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(end + 1);
    }
    return true;
  }

 private:
  std::string_view rest_;
  int number_ = 1;
  bool done_ = false;
};

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads the lines of one source, turning text into code page 437. A file with
// a NUL byte, or with many bytes that are not UTF-8, is not text: it is
// reported once and reading stops.
class LineReader {
 public:
  // More bytes that are not UTF-8 than a text saved in another encoding has
  // in a few lines.
  static constexpr int kBadBytesOfText = 20;

  LineReader(const std::string& file, Diagnostics& diags) : file_(file), diags_(diags) {}

  // `raw` (the part of line `line` from column `column`) as code page 437, one
  // byte a character; characters that cannot be shown are reported and
  // replaced by '?'.
  std::string convert(std::string_view raw, int line, int column) {
    std::string out;
    std::size_t i = 0;
    while (i < raw.size() && !notText_) {
      int col = column + static_cast<int>(out.size());
      char32_t ch = 0;
      std::size_t len = 1;
      if (raw[i] == '\0') {
        stop(line, col, "a NUL byte: this is not a text file; sources are UTF-8 text");
      } else if (!decodeUtf8(raw.substr(i), ch, len)) {
        if (++badBytes_ > kBadBytesOfText) {
          stop(line, col,
               "more than " + std::to_string(kBadBytesOfText) +
                   " bytes that are not UTF-8: this is not a text file; sources are UTF-8 text");
          break;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(raw[i]));
        error(line, col, std::string("byte ") + hex + " is not UTF-8: sources are UTF-8 text");
        out.push_back('?');
        ++i;
        continue;
      }
      std::uint8_t code = '?';
      std::string why = refusal(ch, raw.substr(i, len), code);
      if (!why.empty()) error(line, col, why);
      out.push_back(static_cast<char>(code));
      i += len;
    }
    return out;
  }

  void error(int line, int column, std::string message) {
    diags_.error(file_, line, column, std::move(message));
  }

  // True once the file has shown it is not text.
  bool notText() const { return notText_; }

 private:
  void stop(int line, int column, std::string message) {
    error(line, column, std::move(message) + "; stopped reading it");
    notText_ = true;
  }

  const std::string& file_;
  Diagnostics& diags_;
  int badBytes_ = 0;
  bool notText_ = false;
};

// "question N": N, or 0 when the line is not of that form.
int questionNumber(std::string_view text) {
  constexpr std::string_view kWord = "question";
  if (text.substr(0, kWord.size()) != kWord) return 0;
  std::string_view rest = text.substr(kWord.size());
  std::size_t digits = rest.find_first_not_of(' ');
  if (digits == 0 || digits == std::string_view::npos) return 0;
  rest.remove_prefix(digits);
  if (rest.empty() || rest.size() > 4 ||
      rest.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  return std::stoi(std::string(rest));
}

// The item `name` names ("B*" marks choice B), or -1.
int itemIndex(std::string_view name, bool& marked) {
  marked = name.size() == 2 && name[1] == '*' && name[0] >= 'A' && name[0] <= 'E';
  if (marked) name.remove_suffix(1);
  for (int i = 0; i < kItems; ++i) {
    if (kItemNames[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

void finishQuestion(const QuestionSource& q, LineReader& reader) {
  for (int i = 0; i < kItems; ++i) {
    if (!q.items[static_cast<std::size_t>(i)].present) {
      reader.error(q.pos.line, q.pos.column,
                   "question " + std::to_string(q.number) + " has no '" + std::string(itemName(i)) +
                       ":' item");
    }
  }
  if (q.marked == 0) {
    reader.error(q.pos.line, q.pos.column,
                 "question " + std::to_string(q.number) +
                     " marks no correct choice: write '*' after its letter, as 'B*:'");
  }
}

// A question source, line by line: each line is a comment or blank, an
// indented continuation, a "question N" line or an item; each kind has its own
// handler.
class QuestionParser {
 public:
  QuestionParser(const std::string& file, Diagnostics& diags) : reader_(file, diags) {}

  QuestionSourceFile parse(std::string_view bytes) {
    Lines lines(bytes);
    for (Line line; lines.next(line);) {
      out_.lastLine = line.number;
      std::string_view raw = trimRight(line.raw);
      if (!raw.empty() && raw[0] == '#') cueOkLine(raw, line.number);
      if (raw.empty() || raw[0] == '#') continue;
      std::size_t indent = raw.find_first_not_of(" \t");
      int column = static_cast<int>(indent) + 1;
      std::string text = reader_.convert(raw.substr(indent), line.number, column);
      if (reader_.notText()) break;
      if (indent > 0) {
        continuation(text, line.number, column);
      } else if (text.starts_with("question")) {
        questionLine(text, line.number);
      } else {
        itemLine(text, line.number);
      }
    }
    if (!out_.questions.empty() && !reader_.notText())
      finishQuestion(out_.questions.back(), reader_);
    out_.notText = reader_.notText();
    return std::move(out_);
  }

 private:
  // An indented line: more text for the item above.
  void continuation(const std::string& text, int line, int column) {
    if (last_ == nullptr) {
      reader_.error(line, column, "continuation line with no item above it");
      return;
    }
    last_->text += (last_->text.empty() ? "" : " ") + text;
  }

  // "# cue-ok KIND: reason": silences the cue KIND for the question whose
  // block holds it (before question 1: for the group). Other comments are
  // the author's own.
  void cueOkLine(std::string_view raw, int line) {
    constexpr std::string_view kWord = "cue-ok";
    std::size_t at = raw.find_first_not_of(" \t", 1);
    if (at == std::string_view::npos || raw.substr(at, kWord.size()) != kWord) return;
    std::size_t kindAt = raw.find_first_not_of(" \t", at + kWord.size());
    if (kindAt == at + kWord.size()) return;  // "# cue-okay", a word of the comment
    int column = static_cast<int>(kindAt == std::string_view::npos ? raw.size() : kindAt) + 1;
    std::size_t colon = raw.find(':', at);
    std::string_view kind =
        kindAt == std::string_view::npos
            ? std::string_view()
            : trimRight(
                  raw.substr(kindAt, colon == std::string_view::npos ? raw.npos : colon - kindAt));
    std::string known;
    for (std::string_view k : kCueKinds) known += (known.empty() ? "" : ", ") + std::string(k);
    if (std::find(kCueKinds.begin(), kCueKinds.end(), kind) == kCueKinds.end()) {
      reader_.error(line, column,
                    "'cue-ok' names no cue kind it knows ('" + std::string(kind) +
                        "'): write '# cue-ok KIND: reason', KIND one of " + known);
      return;
    }
    std::string_view reason =
        colon == std::string_view::npos ? std::string_view() : trimRight(raw.substr(colon + 1));
    if (reason.find_first_not_of(" \t") == std::string_view::npos) {
      reader_.error(line, column,
                    "'cue-ok " + std::string(kind) + "' gives no reason: write '# cue-ok " +
                        std::string(kind) + ": why the warning does not apply'");
      return;
    }
    bool group = kind == kGroupCueKind;
    if (group != out_.questions.empty()) {
      reader_.error(line, column,
                    group ? "'cue-ok " + std::string(kind) +
                                "' is for the whole group: put it before 'question 1'"
                          : "'cue-ok " + std::string(kind) +
                                "' is for one question: put it inside that question's block");
      return;
    }
    CueOk ok{std::string(kind), {line, column}};
    (group ? out_.cueOks : out_.questions.back().cueOks).push_back(std::move(ok));
  }

  // "question N": the next question starts.
  void questionLine(const std::string& text, int line) {
    int number = questionNumber(text);
    if (number == 0) {
      reader_.error(line, 1, "expected 'question N', with N the question's number");
      return;
    }
    if (!out_.questions.empty()) finishQuestion(out_.questions.back(), reader_);
    int expected = static_cast<int>(out_.questions.size()) + 1;
    if (number != expected) {
      reader_.error(line, 1,
                    "expected 'question " + std::to_string(expected) +
                        "': questions are numbered from 1 in order");
    }
    out_.questions.push_back({});
    out_.questions.back().number = number;
    out_.questions.back().pos = {line, 1};
    last_ = nullptr;
  }

  // "stem: ...", "B*: ...", "why C: ...": one item of the current question.
  void itemLine(const std::string& text, int line) {
    std::size_t colon = text.find(':');
    bool marked = false;
    int item = colon == std::string::npos
                   ? -1
                   : itemIndex(trimRight(std::string_view(text).substr(0, colon)), marked);
    last_ = nullptr;
    if (item < 0) {
      reader_.error(line, 1,
                    "expected 'question N', an item ('stem:', 'A:' to 'E:', 'hint:', 'why A:' "
                    "to 'why E:'), a '#' comment or an indented continuation line");
      return;
    }
    if (out_.questions.empty()) {
      reader_.error(line, 1, "item before the first 'question 1' line");
      return;
    }
    QuestionSource& q = out_.questions.back();
    SourceText& slot = q.items[static_cast<std::size_t>(item)];
    if (slot.present) {
      reader_.error(line, 1,
                    "question " + std::to_string(q.number) + " has a second '" +
                        std::string(itemName(item)) + ":' item (the first is on line " +
                        std::to_string(slot.pos.line) + ")");
    }
    if (marked && q.marked != 0) {
      reader_.error(line, 2,
                    "question " + std::to_string(q.number) + " marks a second correct choice (" +
                        std::string(1, q.marked) + " is marked on line " +
                        std::to_string(q.markPos.line) + ")");
    } else if (marked) {
      q.marked = text[0];
      q.markPos = {line, 2};
    }
    std::size_t start = text.find_first_not_of(' ', colon + 1);
    if (start == std::string::npos) start = text.size();
    slot = {text.substr(start), {line, static_cast<int>(start) + 1}, true};
    last_ = &slot;
  }

  LineReader reader_;
  QuestionSourceFile out_;
  SourceText* last_ = nullptr;  // the item a continuation line extends
};

}  // namespace

std::string_view itemName(int item) {
  return kItemNames[static_cast<std::size_t>(item)];
}

// True, with one error, when the lines of `bytes` end in CR alone (as old Mac
// text files do): read as lines ending in LF, the whole file would be one line.
bool crOnlyLineEnds(std::string_view bytes, const std::string& file, Diagnostics& diags) {
  std::size_t cr = bytes.find('\r');
  if (cr == std::string_view::npos || cr + 1 == bytes.size() || bytes[cr + 1] == '\n') return false;
  if (bytes.find('\n') != std::string_view::npos) return false;  // mixed ends: read by LF
  diags.error(file, 1, static_cast<std::int64_t>(cr) + 1,
              "its lines end in CR alone (as old Mac text files do); save it with LF or CR LF "
              "line ends");
  return true;
}

QuestionSourceFile parseQuestionSource(std::string_view bytes, const std::string& file,
                                       Diagnostics& diags) {
  if (crOnlyLineEnds(bytes, file, diags)) {
    QuestionSourceFile none;
    none.lastLine = 1;
    none.notText = true;
    return none;
  }
  return QuestionParser(file, diags).parse(bytes);
}

MessageSourceFile parseMessageSource(std::string_view bytes, const std::string& file,
                                     Diagnostics& diags) {
  MessageSourceFile out;
  if (crOnlyLineEnds(bytes, file, diags)) {
    out.notText = true;
    return out;
  }
  LineReader reader(file, diags);
  auto dropTrailingEmpty = [&] {
    if (out.pages.empty()) return;
    auto& lines = out.pages.back().lines;
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
  };
  Lines lines(bytes);
  for (Line line; lines.next(line);) {
    out.lastLine = line.number;
    std::string_view raw = trimRight(line.raw);
    if (!raw.empty() && raw[0] == '#') continue;
    if (raw == "page") {
      dropTrailingEmpty();
      out.pages.push_back({{line.number, 1}, {}});
      continue;
    }
    if (out.pages.empty()) {
      if (!raw.empty()) reader.error(line.number, 1, "text before the first 'page' line");
      continue;
    }
    std::string text = reader.convert(raw, line.number, 1);
    if (reader.notText()) break;
    out.pages.back().lines.push_back({std::move(text), {line.number, 1}, true});
  }
  dropTrailingEmpty();
  out.notText = reader.notText();
  return out;
}

}  // namespace drillkit
