/*
 * Looks for answer cues and badly broken rows in parsed sources and reports them as warnings.
 * findCues sends each question source through QuestionCues and each other source through
 * messageCues, then hands the whole set to repeatedStems, which has to see all groups at once. The
 * hint and stem word checks share wordsOf and sameWord, so both split text and match inflections
 * alike; the stem and message row checks share loneLastWord. Many helpers return views into the
 * text they are given, so that text must outlive the result.
 */
#include "tools/drillkit/cues.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "console/glyphs.h"
#include "tools/drillkit/wrap.h"

namespace drillkit {
namespace {

// Counted in bytes. It is both the least length of a content word and the length below which
// sameWord accepts only identical words.
constexpr std::size_t kContentWordLetters = 5;
constexpr int kLongestKeyPercent = 30;
// A word question's stem is a word or a pair ("AWL : PUNCTURE ::").
constexpr std::size_t kWordsOfAWordStem = 4;

// Words of five letters and more that say nothing of a choice.
constexpr std::array<std::string_view, 40> kFunctionWords = {
    "about",   "above",  "after",   "again",   "against", "along",     "among",   "being",
    "below",   "could",  "every",   "first",   "other",   "their",     "there",   "these",
    "those",   "under",  "until",   "where",   "which",   "while",     "whose",   "would",
    "should",  "might",  "never",   "often",   "still",   "rather",    "because", "before",
    "between", "though", "through", "without", "within",  "something", "someone", "others"};

std::string quote(std::string_view cp437) {
  std::string text = "'";
  // The cast keeps bytes from 128 up from turning negative where char is signed.
  for (char c : cp437) text += console::glyphUtf8(static_cast<std::uint8_t>(c));
  return text + "'";
}

bool isLetter(char c) {
  auto u = static_cast<unsigned char>(c);
  // Bytes from 128 up count as letters, so an accented letter does not split a word in two.
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 128;
}

// The words of a text, lower case; an apostrophe or hyphen inside a word is
// part of it.
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // The loop runs one step past the end and reads a space there, which flushes a word that ends
  // the text.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : ' ';
    // An apostrophe or hyphen needs a word before it and a letter after it: "well-known" is one
    // word, while "end-" gives "end".
    bool inner =
        (c == '\'' || c == '-') && !word.empty() && i + 1 < text.size() && isLetter(text[i + 1]);
    if (isLetter(c) || inner) {
      // Only A to Z are lowered; bytes from 128 up keep their case, so accented capitals and small
      // letters compare as different.
      word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has no guaranteed content, so it is cleared before the next word is
      // built.
      word.clear();
    }
  }
  return words;
}

// `word` must be in lower case, as wordsOf gives it, or the function words will not match.
bool isContentWord(std::string_view word) {
  return word.size() >= kContentWordLetters &&
         std::find(kFunctionWords.begin(), kFunctionWords.end(), word) == kFunctionWords.end();
}

// `word` without the commonest inflection endings.
std::string_view wordBase(std::string_view word) {
  // "-ous", "-ss", "-is" and "-us" words are no plurals: "facetious" is not
  // "facet" with an ending.
  bool plural = !(word.ends_with("us") || word.ends_with("ss") || word.ends_with("is"));
  // The first ending that fits is cut and no other, so longer endings stand before the shorter
  // ones they end in, such as "ings" before "s". At least four letters must remain: "studied"
  // becomes "stud", but "used" stays whole.
  for (std::string_view ending :
       {"ingly", "edly", "ings", "ing", "ied", "ies", "ed", "es", "s", "ly", "y", "e"}) {
    if (!plural && ending.ends_with("s")) continue;
    if (word.size() >= ending.size() + 4 && word.ends_with(ending))
      return word.substr(0, word.size() - ending.size());
  }
  return word;
}

std::string_view trim(std::string_view s) {
  std::size_t first = s.find_first_not_of(' ');
  // Without this return a text of spaces only would reach substr with npos, which throws.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The parts of a choice: the two words of a two-blank choice ("a ... b"), the
// two terms of a pair ("a : b"), or the whole text.
std::vector<std::string_view> partsOf(std::string_view choice) {
  for (std::string_view separator : {std::string_view("..."), std::string_view(" : ")}) {
    std::size_t at = choice.find(separator);
    // The separator must occur exactly once. A text with two of them is not cut at that separator,
    // and comes back whole unless the other one fits.
    if (at != std::string_view::npos && choice.find(separator, at + 1) == std::string_view::npos)
      return {trim(choice.substr(0, at)), trim(choice.substr(at + separator.size()))};
  }
  return {trim(choice)};
}

bool isPhrase(std::string_view choice) {
  for (std::string_view part : partsOf(choice)) {
    // Each part is judged alone, so the spaces around a separator do not make a phrase: "awl :
    // pierce" is none, "saw : cut wood" is one.
    if (part.find(' ') != std::string_view::npos) return true;
  }
  return false;
}

// The last row of `text` as the builder wraps it in `rows` rows, when the text
// takes more than one row and that row is one word.
std::optional<std::string> loneLastWord(const std::string& text, std::size_t rows) {
  Wrapped w = wrapToFit(text, rows);
  if (w.rows.size() < 2) return std::nullopt;
  std::string_view last = trim(w.rows.back());
  if (last.empty() || last.find(' ') != std::string_view::npos) return std::nullopt;
  // Copied into a string because `last` points into `w`, which ends with this function.
  return std::string(last);
}

// A group whose stems are words (antonyms, analogies): the first section's.
bool asksAboutWords(const ContentFile& file) {
  const drill::MenuInfo& first = file.edition->menus[0];
  return file.number > first.groupBase && file.number <= first.groupBase + first.items;
}

// Checks the questions of one source. It keeps references to the source and the diagnostics, so it
// must not outlive either.
class QuestionCues {
 public:
  QuestionCues(const ParsedSource& source, Diagnostics& diags)
      : file_(source.path), questions_(source.questions.questions), diags_(diags) {}

  void run() {
    std::vector<const QuestionSource*> longest;
    for (const QuestionSource& q : questions_) {
      // Every check below indexes by the marked letter and reads all items, so a question without
      // a mark from A to E or with an item absent is left out here.
      if (q.marked < 'A' || q.marked > 'E' || !complete(q)) continue;
      twoBlankMeetingPoint(q);
      oddForm(q);
      hintNamesTheKey(q);
      stemEndsInALoneWord(q);
      if (keyIsLongest(q)) longest.push_back(&q);
    }
    longestKeys(longest);
  }

 private:
  static bool complete(const QuestionSource& q) {
    return std::all_of(q.items.begin(), q.items.end(),
                       [](const SourceText& t) { return t.present; });
  }
  // Items hold the stem at 0, choices A to E at 1 to 5 and the hint at 6. A mark of 'C' gives
  // index 2, whose text is items[3].
  static int keyIndex(const QuestionSource& q) { return q.marked - 'A'; }
  static const std::string& choice(const QuestionSource& q, int c) {
    return q.items[static_cast<std::size_t>(c + 1)].text;
  }
  const SourceText& key(const QuestionSource& q) const {
    return q.items[static_cast<std::size_t>(keyIndex(q) + 1)];
  }
  void warn(const SourcePos& pos, const QuestionSource& q, const std::string& message) {
    diags_.warning(file_, pos.line, pos.column,
                   "question " + std::to_string(q.number) + ": " + message);
  }

  void twoBlankMeetingPoint(const QuestionSource& q) {
    std::array<std::vector<std::string_view>, 5> parts;
    for (int c = 0; c < 5; ++c) {
      // partsOf also cuts "a : b" pairs in two, so the dots are asked for first; one choice of
      // another form ends the check.
      if (choice(q, c).find("...") == std::string::npos) return;
      parts[static_cast<std::size_t>(c)] = partsOf(choice(q, c));
      if (parts[static_cast<std::size_t>(c)].size() != 2) return;
    }
    // True when another choice has the same text at the same blank. The comparison is exact,
    // letter case included.
    auto recurs = [&](int c, std::size_t part) {
      for (int d = 0; d < 5; ++d) {
        if (d != c &&
            parts[static_cast<std::size_t>(d)][part] == parts[static_cast<std::size_t>(c)][part])
          return true;
      }
      return false;
    };
    int meetings = 0;
    for (int c = 0; c < 5; ++c) meetings += recurs(c, 0) && recurs(c, 1);
    // The cue needs one meeting choice and that choice must be the key. With "bold ... dull", "shy
    // ... eager" and the key "bold ... eager", the first shares only "bold" and the second only
    // "eager", so the key alone meets.
    if (meetings == 1 && recurs(keyIndex(q), 0) && recurs(keyIndex(q), 1)) {
      warn(q.markPos, q,
           "the key is the only choice whose first word recurs among the first words and whose "
           "second word recurs among the second words: the meeting point gives it away without "
           "reading; let the repeated words meet in a distractor too");
    }
  }

  void oddForm(const QuestionSource& q) {
    bool keyPhrase = isPhrase(key(q).text);
    for (int c = 0; c < 5; ++c) {
      // One other choice in the key's form is enough to hide it; the warning is reached only when
      // all four differ from it.
      if (c != keyIndex(q) && isPhrase(choice(q, c)) == keyPhrase) return;
    }
    warn(key(q).pos, q,
         keyPhrase ? "the key is the only phrase among single words: make the choices parallel in "
                     "form"
                   : "the key is the only single word among phrases: make the choices parallel in "
                     "form");
  }

  void hintNamesTheKey(const QuestionSource& q) {
    // Gathers the words of the stem and the four other choices. A key word found among them does
    // not single out the key, so a hint may use it.
    std::vector<std::string> elsewhere = wordsOf(q.items[0].text);
    for (int c = 0; c < 5; ++c) {
      if (c == keyIndex(q)) continue;
      std::vector<std::string> words = wordsOf(choice(q, c));
      elsewhere.insert(elsewhere.end(), words.begin(), words.end());
    }
    std::vector<std::string> hint = wordsOf(q.items[6].text);
    for (const std::string& word : wordsOf(key(q).text)) {
      if (!isContentWord(word)) continue;
      auto same = [&](const std::string& other) { return sameWord(word, other); };
      if (std::any_of(elsewhere.begin(), elsewhere.end(), same)) continue;
      auto found = std::find_if(hint.begin(), hint.end(), same);
      if (found == hint.end()) continue;
      warn(q.items[6].pos, q,
           "the hint holds " + quote(*found) +
               (*found == word ? "" : ", a form of " + quote(word)) +
               ", a word of the key: a hint points at the method, never at a choice");
      // One warning per question is enough, even if the hint holds several words of the key.
      return;
    }
  }

  void stemEndsInALoneWord(const QuestionSource& q) {
    if (std::optional<std::string> word = loneLastWord(q.items[0].text, kStemRows)) {
      warn(q.items[0].pos, q,
           "the stem's last row, right above choice (A), is the single word " + quote(*word) +
               ": reword so that no row holds a lone word");
    }
  }

  bool keyIsLongest(const QuestionSource& q) const {
    std::size_t length = trim(key(q).text).size();
    for (int c = 0; c < 5; ++c) {
      // A tie is enough to clear the key. Lengths are in bytes, without outer spaces.
      if (c != keyIndex(q) && trim(choice(q, c)).size() >= length) return false;
    }
    return true;
  }

  void longestKeys(const std::vector<const QuestionSource*>& longest) {
    // Multiplying instead of dividing keeps the limit exact in integers: 3 of 10 gives 300 against
    // 300 and passes, 4 of 10 gives 400 and warns. The total includes questions that run() left
    // out. An empty `longest` also returns here, which makes longest[0] valid below.
    if (questions_.empty() ||
        100 * longest.size() <= static_cast<std::size_t>(kLongestKeyPercent) * questions_.size())
      return;
    std::string list;
    for (const QuestionSource* q : longest)
      list += (list.empty() ? "" : ", ") + std::to_string(q->number);
    const QuestionSource& first = *longest[0];
    diags_.warning(file_, first.pos.line, first.pos.column,
                   "the key is the uniquely longest choice in " + std::to_string(longest.size()) +
                       " of " + std::to_string(questions_.size()) + " questions (" + list +
                       "), more than " + std::to_string(kLongestKeyPercent) +
                       " %: a test-wise student picks the longest choice; make distractors as "
                       "long and as specific as the key");
  }

  const std::string& file_;
  const std::vector<QuestionSource>& questions_;
  Diagnostics& diags_;
};

void messageCues(const ParsedSource& source, Diagnostics& diags) {
  for (std::size_t p = 0; p < source.messages.pages.size(); ++p) {
    const MessagePage& page = source.messages.pages[p];
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
      const SourceText& line = page.lines[l];
      // Each message line is wrapped by itself, so a page can give several warnings; pages and
      // lines are numbered from 1 in the text.
      if (std::optional<std::string> word = loneLastWord(line.text, kMessageLineRows)) {
        diags.warning(source.path, line.pos.line, line.pos.column,
                      "line " + std::to_string(l + 1) + " of page " + std::to_string(p + 1) +
                          ": its last row is the single word " + quote(*word) +
                          ": reword so that no row holds a lone word");
      }
    }
  }
}

// Stem words of the word questions, each a stem once across both programs. Of
// two uses of a word, the one reported is the use in the source written last
// (the one being edited), naming the other; of sources written at once, the
// later in the programs' order.
void repeatedStems(const std::vector<ParsedSource>& sources, Diagnostics& diags) {
  // One stem word seen so far. Position and question number are kept because the warning may have
  // to be placed at this use rather than at the later one.
  struct Use {
    std::string word;
    std::string where;  // "VRB2A1 question 4"
    const ParsedSource* source;
    SourcePos pos;
    int question;
  };
  std::vector<const ParsedSource*> order;
  for (const ParsedSource& s : sources) {
    if (s.target.kind == ContentFile::Kind::questions && asksAboutWords(s.target))
      order.push_back(&s);
  }
  // DRILLA's groups before DRILLB's, each in its order, whatever order the
  // sources came in: the later use is the one reported.
  std::stable_sort(order.begin(), order.end(), [](const ParsedSource* a, const ParsedSource* b) {
    return std::pair(a->target.edition->program, a->target.number) <
           std::pair(b->target.edition->program, b->target.number);
  });
  std::vector<Use> uses;
  for (const ParsedSource* s : order) {
    for (const QuestionSource& q : s->questions.questions) {
      const SourceText& stem = q.items[0];
      std::vector<std::string> words = wordsOf(stem.text);
      // wordsOf drops the colons, so "AWL : PUNCTURE ::" counts as two words.
      if (words.size() > kWordsOfAWordStem) continue;  // a sentence, not a word's stem
      for (const std::string& word : words) {
        auto earlier = std::find_if(uses.begin(), uses.end(), [&](const Use& u) {
          // Uses in the same source do not count, so a pair of two forms of one word raises
          // nothing.
          return u.source != s &&
                 (u.word == word || (word.size() >= kContentWordLetters && sameWord(u.word, word)));
        });
        std::string where = s->target.name() + " question " + std::to_string(q.number);
        if (earlier != uses.end()) {
          // The earlier use is told only if its source is strictly newer; equal times leave the
          // warning at the current one.
          bool here = !(earlier->source->modified > s->modified);
          const ParsedSource& at = here ? *s : *earlier->source;
          SourcePos pos = here ? stem.pos : earlier->pos;
          diags.warning(at.path, pos.line, pos.column,
                        "question " + std::to_string(here ? q.number : earlier->question) +
                            ": the stem word " + quote(here ? word : earlier->word) +
                            " is already a stem in " + (here ? earlier->where : where) +
                            ": each stem word is a stem once across both programs");
        }
        // Recorded even after a warning, so later groups are compared with this use as well.
        uses.push_back({word, where, s, stem.pos, q.number});
      }
    }
  }
}

}  // namespace

// Two words match when their bases are equal or the longer base adds at most three letters to the
// shorter. "frugality" is cut to "frugalit", two letters more than "frugal", so they match. Below
// five letters in either word, only equality counts.
bool sameWord(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (std::min(a.size(), b.size()) < kContentWordLetters) return false;
  std::string_view x = wordBase(a), y = wordBase(b);
  if (x.size() > y.size()) std::swap(x, y);
  return y.starts_with(x) && y.size() - x.size() <= 3;
}

void findCues(const std::vector<ParsedSource>& sources, Diagnostics& diags) {
  for (const ParsedSource& source : sources) {
    if (source.target.kind == ContentFile::Kind::questions) {
      QuestionCues(source, diags).run();
    } else {
      messageCues(source, diags);
    }
  }
  // Runs once after the loop, because a stem word can be repeated between any two of the sources.
  repeatedStems(sources, diags);
}

}  // namespace drillkit
