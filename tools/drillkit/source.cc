#include "tools/drillkit/source.h"

#include <cstdio>

#include "console/glyphs.h"

namespace drillkit {
namespace {

constexpr std::array<std::string_view, kItems> kItemNames = {
    "stem", "A", "B", "C", "D", "E", "hint", "why A", "why B", "why C", "why D", "why E"};

// Decodes one UTF-8 character from the start of `s`; false for a malformed
// sequence (then `len` is 1).
bool decodeUtf8(std::string_view s, char32_t& ch, std::size_t& len) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = byte(0);
  len = 1;
  if (b < 0x80) {
    ch = b;
    return true;
  }
  std::size_t need = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (need == 0 || b > 0xF4 || s.size() < need) return false;
  ch = b & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < need; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return false;
    ch = (ch << 6) | (byte(i) & 0x3F);
  }
  bool overlong = (need == 3 && ch < 0x800) || (need == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
  len = need;
  return true;
}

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

std::vector<Line> splitLines(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // byte order mark
  std::vector<Line> lines;
  int number = 1;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view raw = bytes.substr(0, end);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    lines.push_back({number++, raw});
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads the lines of one source, turning text into code page 437.
class LineReader {
 public:
  LineReader(const std::string& file, Diagnostics& diags) : file_(file), diags_(diags) {}

  // `raw` (the part of line `line` from column `column`) as code page 437, one
  // byte a character; characters that cannot be shown are reported and
  // replaced by '?'.
  std::string convert(std::string_view raw, int line, int column) {
    std::string out;
    std::size_t i = 0;
    while (i < raw.size()) {
      int at = column + static_cast<int>(out.size());
      char32_t ch = 0;
      std::size_t len = 1;
      if (!decodeUtf8(raw.substr(i), ch, len)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(raw[i]));
        error(line, at, std::string("byte ") + hex + " is not UTF-8: sources are UTF-8 text");
        out.push_back('?');
        ++i;
        continue;
      }
      std::uint8_t code = '?';
      std::string why = refusal(ch, raw.substr(i, len), code);
      if (!why.empty()) error(line, at, why);
      out.push_back(static_cast<char>(code));
      i += len;
    }
    return out;
  }

  void error(int line, int column, std::string message) {
    diags_.error(file_, line, column, std::move(message));
  }

 private:
  const std::string& file_;
  Diagnostics& diags_;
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

}  // namespace

std::string_view itemName(int item) {
  return kItemNames[static_cast<std::size_t>(item)];
}

QuestionSourceFile parseQuestionSource(std::string_view bytes, const std::string& file,
                                       Diagnostics& diags) {
  QuestionSourceFile out;
  LineReader reader(file, diags);
  SourceText* last = nullptr;  // the item a continuation line extends
  for (const Line& line : splitLines(bytes)) {
    out.lastLine = line.number;
    std::string_view raw = trimRight(line.raw);
    if (raw.empty() || raw[0] == '#') continue;
    std::size_t indent = raw.find_first_not_of(" \t");
    int column = static_cast<int>(indent) + 1;
    std::string text = reader.convert(raw.substr(indent), line.number, column);
    if (indent > 0) {
      if (last == nullptr) {
        reader.error(line.number, column, "continuation line with no item above it");
      } else {
        last->text += (last->text.empty() ? "" : " ") + text;
      }
      continue;
    }
    if (text.starts_with("question")) {
      int number = questionNumber(text);
      if (number == 0) {
        reader.error(line.number, 1, "expected 'question N', with N the question's number");
        continue;
      }
      if (!out.questions.empty()) finishQuestion(out.questions.back(), reader);
      int expected = static_cast<int>(out.questions.size()) + 1;
      if (number != expected) {
        reader.error(line.number, 1,
                     "expected 'question " + std::to_string(expected) +
                         "': questions are numbered from 1 in order");
      }
      out.questions.push_back({});
      out.questions.back().number = number;
      out.questions.back().pos = {line.number, 1};
      last = nullptr;
      continue;
    }
    std::size_t colon = text.find(':');
    bool marked = false;
    int item = colon == std::string::npos
                   ? -1
                   : itemIndex(trimRight(std::string_view(text).substr(0, colon)), marked);
    if (item < 0) {
      reader.error(line.number, 1,
                   "expected 'question N', an item ('stem:', 'A:' to 'E:', 'hint:', 'why A:' "
                   "to 'why E:'), a '#' comment or an indented continuation line");
      last = nullptr;
      continue;
    }
    if (out.questions.empty()) {
      reader.error(line.number, 1, "item before the first 'question 1' line");
      last = nullptr;
      continue;
    }
    QuestionSource& q = out.questions.back();
    SourceText& slot = q.items[static_cast<std::size_t>(item)];
    if (slot.present) {
      reader.error(line.number, 1,
                   "question " + std::to_string(q.number) + " has a second '" +
                       std::string(itemName(item)) + ":' item (the first is on line " +
                       std::to_string(slot.pos.line) + ")");
    }
    if (marked && q.marked != 0) {
      reader.error(line.number, 2,
                   "question " + std::to_string(q.number) + " marks a second correct choice (" +
                       std::string(1, q.marked) + " is marked on line " +
                       std::to_string(q.markPos.line) + ")");
    } else if (marked) {
      q.marked = text[0];
      q.markPos = {line.number, 2};
    }
    std::size_t start = text.find_first_not_of(' ', colon + 1);
    if (start == std::string::npos) start = text.size();
    slot = {text.substr(start), {line.number, static_cast<int>(start) + 1}, true};
    last = &slot;
  }
  if (!out.questions.empty()) finishQuestion(out.questions.back(), reader);
  return out;
}

MessageSourceFile parseMessageSource(std::string_view bytes, const std::string& file,
                                     Diagnostics& diags) {
  MessageSourceFile out;
  LineReader reader(file, diags);
  auto dropTrailingEmpty = [&] {
    if (out.pages.empty()) return;
    auto& lines = out.pages.back().lines;
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
  };
  for (const Line& line : splitLines(bytes)) {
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
    out.pages.back().lines.push_back({reader.convert(raw, line.number, 1), {line.number, 1}, true});
  }
  dropTrailingEmpty();
  return out;
}

}  // namespace drillkit
