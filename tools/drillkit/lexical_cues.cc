/*
 * Looks for choices whose meanings hint at the answer and reports them as warnings or errors. For
 * each question file, run() skips incomplete questions, sorts the others by kind, and checks
 * antonym and one-blank sets one at a time against the lexicon. Two-blank sets are collected on
 * the way and compared with each other at the end, by which words repeat and not by meaning. Both
 * stages honour the cue-ok entries, the question's own for the first and the file's for the
 * second.
 */
#include "tools/drillkit/lexical_cues.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "console/glyphs.h"

namespace drillkit {
namespace {

// The cast to an unsigned byte matters where char is signed: a CP437 code above 127 would
// otherwise become negative before the glyph lookup.
std::string quote(std::string_view cp437) {
  std::string text = "'";
  for (char c : cp437) text += console::glyphUtf8(static_cast<std::uint8_t>(c));
  return text + "'";
}

// Strips blanks only, not tabs. The result points into the argument, so it must not outlive that
// text.
std::string_view trim(std::string_view s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A choice or stem as a word or phrase to look up: trimmed, without a full
// stop or comma at its end.
std::string term(std::string_view text) {
  // Trims twice because removing a mark can uncover a blank: "cold ." becomes "cold " and then
  // "cold".
  std::string_view t = trim(text);
  while (!t.empty() && (t.back() == '.' || t.back() == ',' || t.back() == ';')) t.remove_suffix(1);
  return std::string(trim(t));
}

// The two words of a two-blank choice ("a ... b"), or nothing.
std::optional<std::array<std::string, 2>> blanksOf(std::string_view choice) {
  // Exactly one "..." is accepted; a choice with a second one further on is not a two-blank
  // choice.
  std::size_t at = choice.find("...");
  if (at == std::string_view::npos || choice.find("...", at + 3) != std::string_view::npos)
    return std::nullopt;
  std::array<std::string, 2> parts = {term(choice.substr(0, at)), term(choice.substr(at + 3))};
  for (std::string& p : parts) {
    // Lowers ASCII letters so that "Hot" and "hot" count as the same word when sets are compared
    // by repeated words.
    for (char& c : p) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return parts;
}

// Counts a run of three or more underscores once, whatever its length: "_____ and _____" gives 2.
// A run at the very end sets i to npos, from which the next search finds nothing and the loop
// ends.
int blankRuns(std::string_view stem) {
  int runs = 0;
  for (std::size_t i = 0; (i = stem.find("___", i)) != std::string_view::npos; ++runs)
    i = stem.find_first_not_of('_', i);
  return runs;
}

// Decides which checks a question gets; a set of kind "other" gets none.
enum class SetKind { other, antonyms, oneBlank, twoBlank };

// Item 0 is the stem, so choice A, with c = 0, is item 1.
const std::string& choice(const QuestionSource& q, int c) {
  return q.items[static_cast<std::size_t>(c + 1)].text;
}

// The order of the tests matters. Two-blank comes first and needs all five choices to split. In
// section 0 the rest are antonyms unless a colon marks word pairs, as in "HEAT : STOVE ::". In the
// other section a set counts as one-blank if its stem has exactly one run of underscores.
SetKind kindOf(const ParsedSource& source, const QuestionSource& q) {
  bool twoBlank = true;
  for (int c = 0; c < 5; ++c) twoBlank = twoBlank && blanksOf(choice(q, c)).has_value();
  if (twoBlank) return SetKind::twoBlank;
  bool pairs = q.items[0].text.find(':') != std::string::npos;
  for (int c = 0; c < 5; ++c) pairs = pairs || choice(q, c).find(" : ") != std::string::npos;
  if (source.target.section() == 0) return pairs ? SetKind::other : SetKind::antonyms;
  return blankRuns(q.items[0].text) == 1 ? SetKind::oneBlank : SetKind::other;
}

bool silenced(const std::vector<CueOk>& oks, std::string_view kind) {
  return std::any_of(oks.begin(), oks.end(), [&](const CueOk& ok) { return ok.kind == kind; });
}

// The checks depend on this: a key from A to E gives an index from 0 to 4, and every stem and
// choice has text to look up.
bool complete(const QuestionSource& q) {
  return q.marked >= 'A' && q.marked <= 'E' &&
         std::all_of(q.items.begin(), q.items.end(), [](const SourceText& t) { return t.present; });
}

std::string letter(int c) {
  return std::string(1, static_cast<char>('A' + c));
}

// Judges one source. It holds references to the source, the lexicon and the diagnostics, so all
// three must outlive it.
class LexicalCues {
 public:
  LexicalCues(const ParsedSource& source, const Lexicon& lexicon, bool asErrors, Diagnostics& diags)
      : source_(source), lexicon_(lexicon), asErrors_(asErrors), diags_(diags) {}

  void run() {
    // Pointers into the source's own list of questions, which stays unchanged during the run.
    std::vector<const QuestionSource*> twoBlank;
    for (const QuestionSource& q : source_.questions.questions) {
      if (!complete(q)) continue;
      SetKind kind = kindOf(source_, q);
      if (kind == SetKind::twoBlank) twoBlank.push_back(&q);
      if (kind != SetKind::antonyms && kind != SetKind::oneBlank) continue;
      std::array<std::string, 5> terms;
      for (int c = 0; c < 5; ++c) terms[static_cast<std::size_t>(c)] = term(choice(q, c));
      keyOpposite(q, terms, kind);
      if (kind == SetKind::antonyms) stemSynonym(q, terms);
      choicePairs(q, terms);
    }
    // The group-wide silence is read from the source's own list, not from a question's, since this
    // finding belongs to no single question.
    if (!silenced(source_.questions.cueOks, kGroupCueKind)) twoBlankShape(twoBlank);
  }

 private:
  void report(const SourcePos& pos, const std::string& message, std::string_view name) {
    std::string text = message + " [" + std::string(name) + "]";
    if (asErrors_) {
      diags_.error(source_.path, pos.line, pos.column, text);
    } else {
      diags_.warning(source_.path, pos.line, pos.column, text);
    }
  }
  void report(const QuestionSource& q, const SourcePos& pos, const std::string& message,
              std::string_view name) {
    report(pos, "question " + std::to_string(q.number) + ": " + message, name);
  }
  static const SourceText& item(const QuestionSource& q, int c) {
    return q.items[static_cast<std::size_t>(c + 1)];
  }
  std::string named(const std::array<std::string, 5>& terms, int c) const {
    return "choice " + letter(c) + " " + quote(terms[static_cast<std::size_t>(c)]);
  }

  // Compares the key with each other choice and reports every opposite separately, at the key's
  // position. With the key "cold" at B and "hot" at A, the report stands on line B and advises
  // replacing A.
  void keyOpposite(const QuestionSource& q, const std::array<std::string, 5>& terms, SetKind kind) {
    if (silenced(q.cueOks, "key-opposite")) return;
    int key = q.marked - 'A';
    for (int c = 0; c < 5; ++c) {
      if (c == key) continue;
      std::optional<std::string> how = lexicon_.opposite(terms[static_cast<std::size_t>(key)],
                                                         terms[static_cast<std::size_t>(c)]);
      if (!how) continue;
      std::string pair = "the key " + quote(terms[static_cast<std::size_t>(key)]) + " and " +
                         named(terms, c) + " are " + *how + " in WordNet";
      report(q, item(q, key).pos,
             kind == SetKind::antonyms
                 ? pair +
                       ": a pair of opposites among the choices narrows the guess to the "
                       "pair without the stem; replace choice " +
                       letter(c)
                 : pair +
                       ": the key's opposite among the choices makes the pair stand out; "
                       "replace choice " +
                       letter(c),
             "key-opposite");
    }
  }

  // Tests all five choices, the key included, and places each report at the choice concerned.
  void stemSynonym(const QuestionSource& q, const std::array<std::string, 5>& terms) {
    if (silenced(q.cueOks, "stem-synonym")) return;
    std::string stem = term(q.items[0].text);
    for (int c = 0; c < 5; ++c) {
      std::optional<std::string> how = lexicon_.close(stem, terms[static_cast<std::size_t>(c)]);
      if (!how) continue;
      report(q, item(q, c).pos,
             named(terms, c) + " and the stem " + quote(stem) + " are " + *how +
                 " in WordNet: a choice that means the stem is the first a student rules out; "
                 "use a word unrelated to the stem",
             "stem-synonym");
    }
  }

  // Visits each of the ten pairs once, with a before b, and reports at the later choice. Opposites
  // are looked up first; closeness is asked about only when no opposition is left to report.
  void choicePairs(const QuestionSource& q, const std::array<std::string, 5>& terms) {
    if (silenced(q.cueOks, "choice-pair")) return;
    int key = q.marked - 'A';
    bool keyOppositeSilenced = silenced(q.cueOks, "key-opposite");
    for (int a = 0; a < 5; ++a) {
      for (int b = a + 1; b < 5; ++b) {
        const std::string &x = terms[static_cast<std::size_t>(a)],
                          &y = terms[static_cast<std::size_t>(b)];
        std::optional<std::string> how = lexicon_.opposite(x, y);
        // A pair with the key is key-opposite's to report (or to let pass).
        if (how && (a == key || b == key) && !keyOppositeSilenced) continue;
        // Reached with key-opposite silenced: the opposition is dropped, so that silencing one cue
        // does not bring the same pair back under another name. The pair can still be reported
        // below as near in meaning.
        if (how && (a == key || b == key)) how.reset();
        if (!how) how = lexicon_.close(x, y);
        if (!how) continue;
        report(q, item(q, b).pos,
               "choice " + letter(a) + " " + quote(x) + " and " + named(terms, b) + " are " + *how +
                   " in WordNet: two choices alike (or opposite) in meaning stand out from the "
                   "rest; replace one",
               "choice-pair");
      }
    }
  }

  // How often each choice's first and second words occur in the set, sorted:
  // a grid of two first and two second words and an outsider is
  // {1/1, 2/2, 2/2, 2/2, 2/2}.
  static std::vector<std::pair<int, int>> shapeOf(const QuestionSource& q) {
    std::array<std::array<std::string, 2>, 5> words;
    // Dereferencing is sound because run() passes on only sets that kindOf found to split in all
    // five choices. A caller with other sets would break this.
    for (int c = 0; c < 5; ++c) words[static_cast<std::size_t>(c)] = *blanksOf(choice(q, c));
    std::vector<std::pair<int, int>> shape;
    for (const auto& w : words) {
      int first = 0, second = 0;
      for (const auto& v : words) {
        // Each choice also meets itself here, so no count is below 1. First words are compared
        // with first words and second with second.
        first += v[0] == w[0];
        second += v[1] == w[1];
      }
      shape.emplace_back(first, second);
    }
    // Sorting makes the shape independent of the order of the choices. For "a ... x", "a ... y",
    // "b ... y", "b ... z", "a ... z" the result is 2/2, 2/2, 3/1, 3/2, 3/2.
    std::sort(shape.begin(), shape.end());
    return shape;
  }

  // The one choice that shares no word with the others, or -1.
  static int oddChoice(const QuestionSource& q) {
    std::array<std::array<std::string, 2>, 5> words;
    for (int c = 0; c < 5; ++c) words[static_cast<std::size_t>(c)] = *blanksOf(choice(q, c));
    int odd = -1;
    for (int c = 0; c < 5; ++c) {
      bool shares = false;
      for (int d = 0; d < 5; ++d) {
        if (d == c) continue;
        // Unlike shapeOf, this ignores position: a first word that returns as another choice's
        // second word counts as shared.
        for (const std::string& w : words[static_cast<std::size_t>(c)]) {
          const auto& other = words[static_cast<std::size_t>(d)];
          shares = shares || w == other[0] || w == other[1];
        }
      }
      if (shares) continue;
      // A second outsider means that neither stands out alone, so the set has no odd choice.
      if (odd >= 0) return -1;
      odd = c;
    }
    return odd;
  }

  // Makes two separate findings, both placed at the first set: all sets have one shape, and the
  // odd choice is never the key. A group can get both. With fewer than two sets there is nothing
  // to compare.
  void twoBlankShape(const std::vector<const QuestionSource*>& sets) {
    if (sets.size() < 2) return;
    const QuestionSource& first = *sets.front();
    std::vector<std::pair<int, int>> shape = shapeOf(first);
    bool same = std::all_of(sets.begin(), sets.end(),
                            [&](const QuestionSource* q) { return shapeOf(*q) == shape; });
    if (same) {
      std::string counts;
      for (auto [a, b] : shape)
        counts += (counts.empty() ? "" : ", ") + std::to_string(a) + "/" + std::to_string(b);
      report(first.pos,
             "all " + std::to_string(sets.size()) +
                 " two-blank sets of the group have one shape (how often each choice's first "
                 "and second words occur: " +
                 counts +
                 "): a student who has worked out one set knows where the key lies in the "
                 "others; vary which words repeat",
             kGroupCueKind);
    }
    std::string withOdd;
    int odds = 0;
    for (const QuestionSource* q : sets) {
      // Sets without an odd choice are passed over and do not count towards the number reported.
      int odd = oddChoice(*q);
      if (odd < 0) continue;
      // One such key is enough to drop the second finding, whatever the other sets look like. A
      // report on the common shape has already been made and stays.
      if (odd == q->marked - 'A') return;  // the odd choice is a key somewhere
      ++odds;
      withOdd += (withOdd.empty() ? "" : ", ") + std::to_string(q->number);
    }
    // A single set with an odd choice is too little to show a habit.
    if (odds < 2) return;
    report(first.pos,
           "the odd choice (the one sharing no word with the others) is never the key in the " +
               std::to_string(odds) + " two-blank sets that have one (questions " + withOdd +
               "): a student rules it out unread; make it the key in some",
           kGroupCueKind);
  }

  const ParsedSource& source_;
  const Lexicon& lexicon_;
  bool asErrors_;
  Diagnostics& diags_;
};

}  // namespace

void findLexicalCues(const std::vector<ParsedSource>& sources, const Lexicon& lexicon,
                     bool asErrors, Diagnostics& diags) {
  // Each question file gets its own checker, so two-blank sets are compared within one file and
  // never across files. Other kinds of content are passed over.
  for (const ParsedSource& source : sources) {
    if (source.target.kind == ContentFile::Kind::questions)
      LexicalCues(source, lexicon, asErrors, diags).run();
  }
}

}  // namespace drillkit
