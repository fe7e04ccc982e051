// The lexical database drillkit judges choices by: WordNet's data files
// (index.noun, index.verb, index.adj, index.adv, the data.* files they point
// into, and the *.exc lists of irregular forms), read with the standard library
// only. Words are looked up in their base forms: irregular forms through the
// .exc lists, regular ones by stripping the common inflection endings (a form
// counts only when the database holds it). A phrase is looked up whole
// ("lay off"), as WordNet writes it with underscores.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace drillkit {

// Where the database is when neither --wordnet nor DRILL_WORDNET says.
inline constexpr const char* kDefaultWordNetDir = "/usr/share/wordnet";

class Lexicon {
 public:
  enum Pos { noun, verb, adj, adv };
  static constexpr int kPosCount = 4;

  // Reads the database in `dir`; nothing, with `why` set ("index.noun: No
  // such file or directory"), when it is not there or cannot be read.
  static std::unique_ptr<Lexicon> load(const std::string& dir, std::string& why);

  // How two words are related, for a warning's reason: "antonyms", "share a
  // synset", ...; nothing when they are not.
  std::optional<std::string> opposite(std::string_view a, std::string_view b) const;
  std::optional<std::string> close(std::string_view a, std::string_view b) const;

  // True when the database knows `word` (a word or phrase, any case).
  bool knows(std::string_view word) const;

  struct Lemma {
    Pos pos;
    std::string form;  // lower case, blanks as underscores
    auto operator<=>(const Lemma&) const = default;
  };
  // The base forms of `word` the database holds.
  std::vector<Lemma> lemmas(std::string_view word) const;

 private:
  struct Pointer {
    std::string symbol;  // "!" antonym, "&" similar to, "+" derivationally related, ...
    Pos pos;
    std::uint32_t offset;
    int source, target;  // word numbers from 1; 0 for the whole synset
  };
  struct Synset {
    bool satellite = false;
    std::vector<std::string> words;  // lower case, markers like "(a)" dropped
    std::vector<Pointer> pointers;
  };
  struct Sense {
    Pos pos;
    std::uint32_t offset;
    int word;  // the lemma's number in the synset, from 1
  };

  std::vector<Sense> senses(const Lemma& lemma) const;
  const Synset* synset(Pos pos, std::uint32_t offset) const;
  // The words pointer `p` of synset `s` leads to: its target word, or all the
  // words of its target synset.
  std::vector<Lemma> targets(const Pointer& p) const;
  // Every lemma `lemma` is opposite to, with how: direct antonyms, antonyms
  // of the synset an adjective is similar to, antonyms of derived forms.
  std::map<Lemma, std::string> opposites(const Lemma& lemma) const;

  std::unordered_map<std::string, std::vector<std::uint32_t>> index_[kPosCount];
  std::unordered_map<std::string, std::vector<std::string>> exceptions_[kPosCount];
  std::string data_[kPosCount];
  std::unordered_map<std::uint32_t, std::size_t> lineAt_[kPosCount];  // offset -> line start
  mutable std::unordered_map<std::uint64_t, Synset> parsed_;
};

}  // namespace drillkit
