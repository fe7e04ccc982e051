#include "tools/drillkit/lexical_cues.h"

#include <cstdlib>
#include <sstream>

#include "gtest/gtest.h"
#include "tools/drillkit/cli.h"
#include "tools/drillkit/lexicon.h"
#include "tools/drillkit/test_support.h"

namespace drillkit {
namespace {

using testing::questionSource;
using testing::replaceLine;
using testing::sourceLine;

// Every test of the binary, the command-line ones included, judges by the
// fixture database, never by whatever the machine has installed.
const bool kFixtureDatabase = [] {
  setenv("DRILL_WORDNET", DRILL_TEST_WORDNET, 1);
  return true;
}();

const Lexicon& fixture() {
  static const std::unique_ptr<Lexicon> lexicon = [] {
    std::string why;
    std::unique_ptr<Lexicon> l = Lexicon::load(DRILL_TEST_WORDNET, why);
    EXPECT_TRUE(l) << why;
    return l;
  }();
  return *lexicon;
}

TEST(Lexicon, Relations) {
  struct Case {
    const char *a, *b;
    std::optional<std::string> opposite, close;
  } cases[] = {
      {"hot", "cold", "antonyms", std::nullopt},
      {"COLD", "Hot", "antonyms", std::nullopt},
      {"hotter", "cold", "antonyms", std::nullopt},  // adj.exc
      {"torrid", "frigid", "opposites through similar-to", std::nullopt},
      {"hot", "glacial", "opposites through similar-to", std::nullopt},
      {"torpid", "active", "opposites through similar-to", std::nullopt},
      {"lethargic", "energetic", "opposites through the derived forms 'lethargy' and 'energy'",
       std::nullopt},
      {"torpid", "sluggish", std::nullopt, "synonyms (they share an adjective synset)"},
      {"hot", "torrid", std::nullopt, "near-synonyms (similar-to)"},
      {"forbade", "permits", "antonyms", std::nullopt},        // verb.exc, then "s"
      {"prohibited", "allowing", std::nullopt, std::nullopt},  // not forbid's antonym pointer
      {"prohibited", "proscribes", std::nullopt, "synonyms (they share a verb synset)"},
      {"lay off", "fire", std::nullopt, "synonyms (they share a verb synset)"},
      {"hot", "hot", std::nullopt, std::nullopt},
      {"fast", "fast", std::nullopt, std::nullopt},  // a word opposed to itself in another sense
      {"hot", "energetic", std::nullopt, std::nullopt},
      {"zebra", "hot", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixture().opposite(c.a, c.b), c.opposite) << c.a << " / " << c.b;
    EXPECT_EQ(fixture().close(c.a, c.b), c.close) << c.a << " / " << c.b;
  }
}

TEST(Lexicon, MissingDatabase) {
  std::string why;
  EXPECT_EQ(Lexicon::load("/nonexistent/wordnet", why), nullptr);
  EXPECT_EQ(why, "index.noun: No such file or directory");
}

// `source` with the stem and choices of question `q` replaced; `marked` is the
// key letter, which must be the table's.
std::string withQuestion(std::string source, int q, const std::string& stem,
                         const std::array<std::string, 5>& choices, char marked,
                         const std::string& extra = "") {
  std::string lines = "stem: " + stem;
  for (int c = 0; c < 5; ++c) {
    char letter = static_cast<char>('A' + c);
    lines += "\n" + std::string(1, letter) + (letter == marked ? "*" : "") + ": " +
             choices[static_cast<std::size_t>(c)];
  }
  if (!extra.empty()) lines += "\n" + extra;
  int added = extra.empty() ? 6 : 7;
  source = replaceLine(source, sourceLine(q, 0), lines);
  for (int c = 0; c < 5; ++c) source = replaceLine(source, sourceLine(q, 0) + added, "");
  return source;
}

ParsedSource parsed(const std::string& name, const std::string& source, Diagnostics& diags) {
  ParsedSource s{name + ".txt", *identifyContentFile(name), {}, {}};
  s.questions = parseQuestionSource(source, s.path, diags);
  return s;
}

// The lexical warnings of one source, as printed.
std::string lexical(const std::string& name, const std::string& source) {
  Diagnostics diags;
  findLexicalCues({parsed(name, source, diags)}, fixture(), false, diags);
  std::ostringstream out;
  diags.print(out);
  return out.str();
}

constexpr const char* kAntonymKey = "BEABDAAAB";           // VRB2A1: question 1's key is B
constexpr const char* kOneBlankKey = "BDCEBCDEA";          // VRB2A10
constexpr const char* kTwoBlankKey = "BECBACCAB";          // VRB2A15
constexpr const char* kAnalogyKey = "DCCDBEBADECDBEDEBB";  // SK2B1

TEST(LexicalCues, AntonymAndOneBlankSets) {
  struct Case {
    const char* name;
    std::string stem;
    std::array<std::string, 5> choices;
    std::string extra;     // a line in the question's block
    std::string warnings;  // the warnings' names and places, in order
  } cases[] = {
      {"VRB2A1", "TORPID", {"hot", "cold", "quick", "zebra", "yak"}, "", "4:5 [key-opposite]"},
      {"VRB2A1", "TORPID", {"zebra", "yak", "sluggish", "gnu", "emu"}, "", "5:4 [stem-synonym]"},
      // The key's opposite means the stem: both are told.
      {"VRB2A1",
       "TORPID",
       {"zebra", "active", "sluggish", "yak", "gnu"},
       "",
       "4:5 [key-opposite] 5:4 [stem-synonym]"},
      {"VRB2A1", "TORPID", {"torrid", "active", "frigid", "yak", "gnu"}, "", "5:4 [choice-pair]"},
      {"VRB2A1", "TORPID", {"hot", "active", "zebra", "torrid", "gnu"}, "", "6:4 [choice-pair]"},
      {"VRB2A1",
       "TORPID",
       {"hot", "cold", "sluggish", "yak", "gnu"},
       "# cue-ok key-opposite: 'cold' is too common to count as a cue",
       "5:4 [stem-synonym]"},
      {"VRB2A1",
       "TORPID",
       {"hot", "cold", "sluggish", "yak", "gnu"},
       "# cue-ok stem-synonym: reviewed",
       "4:5 [key-opposite]"},
      // A pair with the key is key-opposite's: not reported twice, nor by
      // choice-pair when key-opposite is silenced.
      {"VRB2A1",
       "ZEBRA",
       {"hot", "cold", "yak", "gnu", "emu"},
       "# cue-ok key-opposite: reviewed",
       ""},
      {"VRB2A10",
       "The day was _____, and we stayed in.",
       {"hot", "cold", "yak", "gnu", "emu"},
       "",
       "4:5 [key-opposite]"},
      // Only antonym sets have a stem to be a synonym of.
      {"VRB2A10", "The sluggish cat was _____.", {"yak", "torpid", "gnu", "emu", "owl"}, "", ""},
      // A phrase choice is looked up whole.
      {"VRB2A1", "TORPID", {"yak", "lay off", "fire", "gnu", "emu"}, "", "5:4 [choice-pair]"},
      // Analogy sets are not judged.
      {"SK2B1",
       "HEAT : STOVE ::",
       {"hot : cold", "cold : hot", "yak : gnu", "emu : owl", "ant : bee"},
       "",
       ""},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    std::string key = name == "VRB2A1"    ? kAntonymKey
                      : name == "VRB2A10" ? kOneBlankKey
                                          : kAnalogyKey;
    int count = static_cast<int>(key.size());
    std::string source =
        withQuestion(questionSource(count, key), 1, c.stem, c.choices, key[0], c.extra);
    std::string printed = lexical(c.name, source);
    std::string found;
    for (std::size_t at = 0; (at = printed.find(".txt:", at)) != std::string::npos; ++at) {
      std::size_t colon = printed.find(": ", at + 5);
      std::size_t open = printed.find(" [", colon), close = printed.find(']', open);
      if (close == std::string::npos) break;
      found += (found.empty() ? "" : " ") + printed.substr(at + 5, colon - at - 5) +
               printed.substr(open, close - open + 1);
    }
    EXPECT_EQ(found, c.warnings) << c.choices[0] << " ... " << c.extra << "\n" << printed;
  }
}

TEST(LexicalCues, MessagesNameTheWordsAndTheRelation) {
  std::string source = withQuestion(questionSource(9, kAntonymKey), 1, "TORPID",
                                    {"hot", "cold", "sluggish", "yak", "gnu"}, 'B');
  EXPECT_EQ(lexical("VRB2A1", source),
            "VRB2A1.txt:4:5: warning: question 1: the key 'cold' and choice A 'hot' are "
            "antonyms in WordNet: a pair of opposites among the choices narrows the guess to the "
            "pair without the stem; replace choice A [key-opposite]\n"
            "VRB2A1.txt:5:4: warning: question 1: choice C 'sluggish' and the stem 'TORPID' are "
            "synonyms (they share an adjective synset) in WordNet: a choice that means the stem "
            "is the first a student rules out; use a word unrelated to the stem "
            "[stem-synonym]\n");
}

// Two-blank sets of VRB2A15: choices "w ... x" laid out by `layout`, key
// letter from the table.
std::string twoBlankGroup(const std::vector<std::array<std::string, 5>>& sets,
                          const std::string& preamble = "") {
  std::string source = questionSource(9, kTwoBlankKey);
  for (int q = 9; q >= 1; --q) {
    source = withQuestion(source, q, "A stem with _____ and _____.",
                          sets[static_cast<std::size_t>(q - 1) % sets.size()], kTwoBlankKey[q - 1]);
  }
  return preamble + source;
}

TEST(LexicalCues, TwoBlankShape) {
  // A grid of two first and two second words, and an outsider in E, which
  // is never the key of VRB2A15 (keys B E C B A C C A B: E is question 2's).
  std::array<std::string, 5> grid = {"a ... x", "b ... x", "a ... y", "b ... y", "c ... z"};
  // The outsider in D, never a key of the odd questions (B C A C B); the even
  // ones have no odd choice and another shape.
  std::array<std::string, 5> gridOutsiderInD = {"a ... x", "b ... x", "a ... y", "c ... z",
                                                "b ... y"};
  std::array<std::string, 5> other = {"a ... x", "a ... y", "b ... y", "b ... z", "a ... z"};
  std::string outsiderInE = lexical("VRB2A15", twoBlankGroup({grid}));
  // Question 2's key is E: there the outsider is the key, but the shape is one.
  EXPECT_NE(outsiderInE.find("all 9 two-blank sets of the group have one shape (how often each "
                             "choice's first and second words occur: 1/1, 2/2, 2/2, 2/2, 2/2)"),
            std::string::npos)
      << outsiderInE;
  EXPECT_EQ(outsiderInE.find("never the key"), std::string::npos) << outsiderInE;

  std::string outsiderInD = lexical("VRB2A15", twoBlankGroup({gridOutsiderInD, other}));
  EXPECT_EQ(outsiderInD.find("one shape"), std::string::npos) << outsiderInD;
  EXPECT_NE(outsiderInD.find("VRB2A15.txt:1:1: warning: the odd choice (the one sharing no word "
                             "with the others) is never the key in the 5 two-blank sets that "
                             "have one (questions 1, 3, 5, 7, 9)"),
            std::string::npos)
      << outsiderInD;

  // One two-blank set alone shows no shape of the group.
  std::string alone =
      lexical("VRB2A15", withQuestion(questionSource(9, kTwoBlankKey), 1,
                                      "A stem with _____ and _____.", grid, kTwoBlankKey[0]));
  EXPECT_EQ(alone.find("two-blank"), std::string::npos) << alone;

  std::string silenced = lexical(
      "VRB2A15",
      twoBlankGroup({grid}, "# cue-ok two-blank-shape: the grid is this group's exercise\n"));
  EXPECT_EQ(silenced, "");
}

TEST(LexicalCues, CueOkLinesAreChecked) {
  struct Case {
    std::string line, error;  // error "" for none
  } cases[] = {
      {"# cue-ok choice-pair: both words are needed", ""},
      {"#cue-ok   stem-synonym :   a reason", ""},
      {"# cue-okay, a comment that is not one", ""},
      {"# cue-ok choice-pair:",
       "3:10: error: 'cue-ok choice-pair' gives no reason: write '# "
       "cue-ok choice-pair: why the warning does not apply'"},
      {"# cue-ok choice-pair",
       "3:10: error: 'cue-ok choice-pair' gives no reason: write '# "
       "cue-ok choice-pair: why the warning does not apply'"},
      {"# cue-ok key-oposite: typo",
       "3:10: error: 'cue-ok' names no cue kind it knows "
       "('key-oposite'): write '# cue-ok KIND: reason', KIND one of "
       "key-opposite, stem-synonym, choice-pair, two-blank-shape"},
      {"# cue-ok two-blank-shape: wrong place",
       "3:10: error: 'cue-ok two-blank-shape' is for the whole group: put it before 'question 1'"},
  };
  for (const Case& c : cases) {
    Diagnostics diags;
    parsed("VRB2A1", replaceLine(questionSource(9, kAntonymKey), 3, c.line + "\nA: choice A"),
           diags);
    std::ostringstream out;
    diags.print(out);
    EXPECT_EQ(out.str(), c.error.empty() ? "" : "VRB2A1.txt:" + c.error + "\n") << c.line;
  }
  Diagnostics diags;
  parsed("VRB2A1", "# cue-ok key-opposite: before any question\n" + questionSource(9, kAntonymKey),
         diags);
  std::ostringstream out;
  diags.print(out);
  EXPECT_EQ(out.str(),
            "VRB2A1.txt:1:10: error: 'cue-ok key-opposite' is for one question: put it inside "
            "that question's block\n");
}

class LexicalBuild : public testing::ScratchDir {};

TEST_F(LexicalBuild, WarningsAreFatalOnlyWhenAsked) {
  std::string source =
      write("VRB2A1.txt", withQuestion(questionSource(9, kAntonymKey), 1, "TORPID",
                                       {"hot", "cold", "zebra", "yak", "gnu"}, 'B'));
  struct Case {
    std::vector<std::string> flags;
    int status;
    bool written;
    const char* shown;
  } cases[] = {
      {{}, 0, true, ": warning: question 1: the key 'cold'"},
      {{"--werror"}, 0, true, ": warning: question 1: the key 'cold'"},
      {{"--lexical-werror"}, 1, false, ": error: question 1: the key 'cold'"},
      {{"--wordnet", path("nowhere")},
       0,
       true,
       "drillkit: no WordNet data in " DRILL_TEST_WORDNET "/../nowhere"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(path("out"));
    std::vector<std::string> args = {"build", "-o", path("out")};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    if (c.flags.size() == 2) args.back() = DRILL_TEST_WORDNET "/../nowhere";
    args.push_back(source);
    std::ostringstream out, err;
    EXPECT_EQ(runDrillkit(args, out, err), c.status) << err.str();
    EXPECT_EQ(std::filesystem::exists(path("out/VRB2A1")), c.written);
    EXPECT_NE(err.str().find(c.shown), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace drillkit
