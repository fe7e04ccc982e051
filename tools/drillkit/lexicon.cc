/*
 * Loads WordNet's noun, verb, adjective and adverb files and tells whether two words are opposites
 * or close in meaning. load keeps the index and the raw data text and notes where each numbered
 * data line starts; a synset is parsed when a query first needs it and then stays in parsed_. A
 * query goes from words to base forms, from those to synset offsets through the index, and on
 * along the pointers of the parsed synsets. The const queries write to parsed_, so calls on one
 * Lexicon must not overlap on several threads.
 */
#include "tools/drillkit/lexicon.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>

#include "tools/drillkit/file_io.h"

namespace drillkit {
namespace {

// data.noun, the largest file, is some 15 MiB.
constexpr std::size_t kMaxWordNetFile = 64 * 1024 * 1024;

// Indexed by Pos, so the order must follow the enum. The names also make the file names, such as
// index.noun and noun.exc.
constexpr std::array<const char*, Lexicon::kPosCount> kPosNames = {"noun", "verb", "adj", "adv"};
constexpr std::array<const char*, Lexicon::kPosCount> kSynsetNames = {
    "a noun synset", "a verb synset", "an adjective synset", "an adverb synset"};

// Regular inflections, ending and what replaces it, by part of speech.
struct Detachment {
  std::string_view ending, replacement;
};
// Every rule whose ending fits is tried, so an ending may stand twice: 'hoping' yields both 'hope'
// and 'hop'. Over-eager rules cost little, because lemmas drops a base the index does not hold.
// Adverbs have no rules.
const std::vector<Detachment> kDetachments[Lexicon::kPosCount] = {
    {{"s", ""},
     {"ses", "s"},
     {"xes", "x"},
     {"zes", "z"},
     {"ches", "ch"},
     {"shes", "sh"},
     {"men", "man"},
     {"ies", "y"}},
    {{"s", ""},
     {"ies", "y"},
     {"es", "e"},
     {"es", ""},
     {"ed", "e"},
     {"ed", ""},
     {"ing", "e"},
     {"ing", ""}},
    {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}},
    {},
};

// Adjective satellites ('s') share the files and offsets of the other adjectives, so both codes
// map to adj.
std::optional<Lexicon::Pos> posOf(std::string_view code) {
  if (code == "n") return Lexicon::noun;
  if (code == "v") return Lexicon::verb;
  if (code == "a" || code == "s") return Lexicon::adj;
  if (code == "r") return Lexicon::adv;
  return std::nullopt;
}

// The blank-separated fields of `line`.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while ((i = line.find_first_not_of(' ', i)) != std::string_view::npos) {
    // For the last field find gives npos, which min turns into the end of the line. The fields are
    // views into the caller's text and must not outlive it.
    std::size_t end = std::min(line.find(' ', i), line.size());
    fields.push_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

// Succeeds only when the whole of `text` is digits of `base`: from_chars skips no leading blanks,
// and the end check rejects trailing characters. In base 16, "0a" gives 10.
template <typename T>
bool number(std::string_view text, T& value, int base = 10) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// `word` as the database writes it: lower case, blanks as underscores.
std::string normal(std::string_view word) {
  std::string out;
  for (char c : word) {
    if (c == ' ') {
      // A blank adds an underscore only after a letter already written, so leading blanks vanish
      // and runs shrink to one: "  Lay  Off " becomes "lay_off" once the trailing underscore is
      // popped below.
      if (!out.empty() && out.back() != '_') out += '_';
    } else {
      out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

std::string shown(std::string_view form) {
  std::string out(form);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

// Calls `each` with every line of `text`.
template <typename F>
void forEachLine(std::string_view text, F each) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    // The start position goes along because load records it as the place of a data line. A last
    // line without a newline is still passed on.
    each(text.substr(start, end - start), start);
    start = end + 1;
  }
}

}  // namespace

std::unique_ptr<Lexicon> Lexicon::load(const std::string& dir, std::string& why) {
  namespace fs = std::filesystem;
  auto lexicon = std::unique_ptr<Lexicon>(new Lexicon);
  for (int p = 0; p < kPosCount; ++p) {
    std::string name = kPosNames[static_cast<std::size_t>(p)];
    std::string index, exceptions, error;
    // The index text is needed only while it is parsed below, but the data text goes straight into
    // the Lexicon, as synset reads its lines later.
    for (auto [file, bytes] :
         {std::pair{"index." + name, &index}, std::pair{"data." + name, &lexicon->data_[p]}}) {
      if (!readWholeFile((fs::path(dir) / file).string(), *bytes, error, kMaxWordNetFile)) {
        why = file + ": " + error;
        return nullptr;
      }
    }
    // index: lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt offset...
    forEachLine(index, [&](std::string_view line, std::size_t) {
      if (line.starts_with(" ")) return;  // the licence at the top
      std::vector<std::string_view> f = fieldsOf(line);
      std::size_t synsets = 0, pointers = 0;
      if (f.size() < 4 || !number(f[2], synsets) || !number(f[3], pointers)) return;
      // The offsets follow the four fixed fields, the pointer symbols and two sense counts: with 3
      // pointer symbols they begin at field 4 + 3 + 2 = 9. The size check then covers all of them
      // before any is read.
      std::size_t first = 4 + pointers + 2;
      if (f.size() < first + synsets) return;
      std::vector<std::uint32_t>& offsets = lexicon->index_[p][std::string(f[0])];
      for (std::size_t i = 0; i < synsets; ++i) {
        std::uint32_t offset = 0;
        if (number(f[first + i], offset)) offsets.push_back(offset);
      }
    });
    forEachLine(lexicon->data_[p], [&](std::string_view line, std::size_t start) {
      std::uint32_t offset = 0;
      // Keyed by the number the line itself carries, with its real position as the value, so a
      // lookup does not depend on the two being equal. Lines that do not open with eight digits
      // are passed over.
      if (line.size() > 8 && number(line.substr(0, 8), offset)) lexicon->lineAt_[p][offset] = start;
    });
    // NAME.exc: inflected base... (optional: a database may lack one)
    if (readWholeFile((fs::path(dir) / (name + ".exc")).string(), exceptions, error,
                      kMaxWordNetFile)) {
      forEachLine(exceptions, [&](std::string_view line, std::size_t) {
        std::vector<std::string_view> f = fieldsOf(line);
        // A form may have several bases, and all are kept; a line with no base adds nothing.
        for (std::size_t i = 1; i < f.size(); ++i)
          lexicon->exceptions_[p][std::string(f[0])].emplace_back(f[i]);
      });
    }
  }
  return lexicon;
}

// Tries, for each part of speech, the word itself, then its irregular bases, then the regular
// endings. The order of the result is the order in which opposite and close try the lemmas.
std::vector<Lexicon::Lemma> Lexicon::lemmas(std::string_view word) const {
  std::string form = normal(word);
  std::vector<Lemma> out;
  auto add = [&](int p, std::string base) {
    Lemma lemma{static_cast<Pos>(p), std::move(base)};
    // Guesses the index does not hold and bases reached by two routes are both dropped here.
    if (index_[p].contains(lemma.form) && std::find(out.begin(), out.end(), lemma) == out.end())
      out.push_back(std::move(lemma));
  };
  for (int p = 0; p < kPosCount; ++p) {
    add(p, form);
    if (auto found = exceptions_[p].find(form); found != exceptions_[p].end()) {
      for (const std::string& base : found->second) add(p, base);
    }
    for (const Detachment& d : kDetachments[p]) {
      // At least two characters must remain before the ending: 'tries' (5 > 4) gives 'try', while
      // 'ties' (4 is not > 4) skips the 'ies' rule and gets 'tie' by losing its 's'.
      if (form.size() > d.ending.size() + 1 && form.ends_with(d.ending))
        add(p, form.substr(0, form.size() - d.ending.size()) + std::string(d.replacement));
    }
  }
  return out;
}

bool Lexicon::knows(std::string_view word) const {
  return !lemmas(word).empty();
}

// Returns null for an unknown offset or a malformed line. Otherwise the pointer stays valid as
// long as the Lexicon, since an unordered_map does not move its elements when it grows; callers
// hold one synset while fetching others.
const Lexicon::Synset* Lexicon::synset(Pos pos, std::uint32_t offset) const {
  // The same offset can occur in more than one data file, so the part of speech goes into the
  // upper 32 bits.
  std::uint64_t key = (static_cast<std::uint64_t>(pos) << 32) | offset;
  if (auto found = parsed_.find(key); found != parsed_.end()) return &found->second;
  auto at = lineAt_[pos].find(offset);
  if (at == lineAt_[pos].end()) return nullptr;
  std::string_view data = data_[pos];
  std::string_view line = data.substr(at->second, data.find('\n', at->second) - at->second);
  // The gloss after the bar is free text and would upset the field counts.
  line = line.substr(0, line.find('|'));
  // offset lex_filenum ss_type w_cnt [word lex_id]... p_cnt [symbol offset pos source/target]...
  std::vector<std::string_view> f = fieldsOf(line);
  Synset s;
  std::size_t words = 0, pointers = 0;
  // The word count is hexadecimal, the pointer count decimal. Two words need at least 5 + 4 = 9
  // fields, which guarantees that the pointer count at field 8 exists.
  if (f.size() < 4 || !number(f[3], words, 16) || f.size() < 5 + 2 * words) return nullptr;
  s.satellite = f[2] == "s";
  for (std::size_t i = 0; i < words; ++i) {
    std::string word = normal(f[4 + 2 * i]);
    // The index has no such markers, so a word that kept one would never match its lemma in
    // senses.
    if (std::size_t marker = word.find('('); marker != std::string::npos) word.resize(marker);
    s.words.push_back(std::move(word));
  }
  std::size_t at0 = 4 + 2 * words;
  if (!number(f[at0], pointers) || f.size() < at0 + 1 + 4 * pointers) return nullptr;
  for (std::size_t i = 0; i < pointers; ++i) {
    std::size_t k = at0 + 1 + 4 * i;
    Pointer p{std::string(f[k]), noun, 0, 0, 0};
    std::optional<Pos> target = posOf(f[k + 2]);
    // The last field packs two hexadecimal word numbers: "0102" links word 1 here to word 2 there,
    // "0000" links whole synsets. A pointer that does not parse is skipped and the rest of the
    // synset kept.
    if (!number(f[k + 1], p.offset) || !target || f[k + 3].size() != 4 ||
        !number(f[k + 3].substr(0, 2), p.source, 16) || !number(f[k + 3].substr(2), p.target, 16))
      continue;
    p.pos = *target;
    s.pointers.push_back(std::move(p));
  }
  return &parsed_.emplace(key, std::move(s)).first->second;
}

// Each Sense returned has a synset that parsed and is now cached, so callers may dereference
// synset(pos, offset) for it without a null check.
std::vector<Lexicon::Sense> Lexicon::senses(const Lemma& lemma) const {
  std::vector<Sense> out;
  auto found = index_[lemma.pos].find(lemma.form);
  if (found == index_[lemma.pos].end()) return out;
  for (std::uint32_t offset : found->second) {
    const Synset* s = synset(lemma.pos, offset);
    if (!s) continue;
    auto word = std::find(s->words.begin(), s->words.end(), lemma.form);
    // 0 means the lemma is not among the synset's words; along then follows only pointers that
    // belong to the whole synset.
    int number = word == s->words.end() ? 0 : static_cast<int>(word - s->words.begin()) + 1;
    out.push_back({lemma.pos, offset, number});
  }
  return out;
}

std::vector<Lexicon::Lemma> Lexicon::targets(const Pointer& p) const {
  std::vector<Lemma> out;
  const Synset* t = synset(p.pos, p.offset);
  if (!t) return out;
  for (std::size_t i = 0; i < t->words.size(); ++i) {
    if (p.target == 0 || p.target == static_cast<int>(i) + 1) out.push_back({p.pos, t->words[i]});
  }
  return out;
}

// emplace leaves an existing entry alone, so a lemma reached by several routes keeps the reason of
// the first: direct antonyms, then similar-to, then derived forms.
std::map<Lexicon::Lemma, std::string> Lexicon::opposites(const Lemma& lemma) const {
  std::map<Lemma, std::string> out;
  // The words a lexical pointer `symbol` leads to from `from`.
  auto along = [&](const Lemma& from, std::string_view symbol) {
    std::vector<Lemma> found;
    for (const Sense& sense : senses(from)) {
      for (const Pointer& p : synset(sense.pos, sense.offset)->pointers) {
        // A pointer with a source number belongs to that one word, so the antonym of a synonym in
        // the same synset is not taken for this lemma's own.
        if (p.symbol != symbol || (p.source != 0 && p.source != sense.word)) continue;
        for (Lemma& t : targets(p)) found.push_back(std::move(t));
      }
    }
    return found;
  };
  for (const Lemma& t : along(lemma, "!")) out.emplace(t, "antonyms");
  if (lemma.pos != adj) return out;
  // An adjective's indirect antonyms: the antonyms of the head it is similar
  // to, and the satellites of those.
  for (const Sense& sense : senses(lemma)) {
    const Synset* s = synset(sense.pos, sense.offset);
    std::vector<std::uint32_t> heads;
    // A head adjective stands for itself; a satellite goes through its similar-to pointers to its
    // heads.
    if (!s->satellite) heads.push_back(sense.offset);
    for (const Pointer& p : s->pointers) {
      if (p.symbol == "&" && s->satellite) heads.push_back(p.offset);
    }
    for (std::uint32_t head : heads) {
      const Synset* h = synset(adj, head);
      if (!h) continue;
      for (const Pointer& p : h->pointers) {
        // Source and target numbers are ignored here on purpose of the indirect route: the whole
        // opposite synset counts, with its satellites.
        if (p.symbol != "!") continue;
        const Synset* opposite = synset(adj, p.offset);
        if (!opposite) continue;
        std::vector<Lemma> far;
        for (const std::string& w : opposite->words) far.push_back({adj, w});
        for (const Pointer& q : opposite->pointers) {
          if (q.symbol != "&") continue;
          for (Lemma& w : targets(q)) far.push_back(std::move(w));
        }
        for (const Lemma& w : far) out.emplace(w, "opposites through similar-to");
      }
    }
  }
  // Through derived forms: 'lethargic' -> 'lethargy' <-> 'energy' -> 'energetic'.
  for (const Lemma& derived : along(lemma, "+")) {
    for (const Lemma& antonym : along(derived, "!")) {
      std::string how = "opposites through the derived forms '" + shown(derived.form) + "' and '" +
                        shown(antonym.form) + "'";
      out.emplace(antonym, how);
      // The antonym itself counts as well as its derived forms, so 'lethargic' is opposed to both
      // 'energy' and 'energetic'.
      for (const Lemma& back : along(antonym, "+")) out.emplace(back, how);
    }
  }
  return out;
}

std::optional<std::string> Lexicon::opposite(std::string_view a, std::string_view b) const {
  std::vector<Lemma> as = lemmas(a), bs = lemmas(b);
  // Both directions are tried because the routes are not symmetric: the indirect ones start only
  // from an adjective, which may be either argument.
  for (int turn = 0; turn < 2; ++turn) {
    for (const Lemma& x : turn == 0 ? as : bs) {
      std::map<Lemma, std::string> opposites = this->opposites(x);
      for (const Lemma& y : turn == 0 ? bs : as) {
        for (const auto& [o, how] : opposites) {
          // Parts of speech are not compared, since a derived route can end in another one. A form
          // is never reported as its own opposite.
          if (o.form == y.form && o.form != x.form) return how;
        }
      }
    }
  }
  return std::nullopt;
}

// The first related pair of senses decides the reason, so the order of lemmas and senses matters
// when several would fit.
std::optional<std::string> Lexicon::close(std::string_view a, std::string_view b) const {
  for (const Lemma& x : lemmas(a)) {
    for (const Lemma& y : lemmas(b)) {
      if (x.pos != y.pos || x.form == y.form) continue;
      std::vector<Sense> xs = senses(x), ys = senses(y);
      for (const Sense& sx : xs) {
        for (const Sense& sy : ys) {
          if (sx.offset == sy.offset)
            return std::string("synonyms (they share ") + kSynsetNames[x.pos] + ")";
          auto similar = [&](const Sense& from, const Sense& to) {
            const Synset* s = synset(from.pos, from.offset);
            return std::any_of(s->pointers.begin(), s->pointers.end(), [&](const Pointer& p) {
              return p.symbol == "&" && p.offset == to.offset && p.pos == to.pos;
            });
          };
          // Either synset may carry the pointer, so both are searched.
          if (similar(sx, sy) || similar(sy, sx)) return std::string("near-synonyms (similar-to)");
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace drillkit
