/*
 * Tests the cue checks by the exact warnings they print. Sources are made by replacing single
 * lines of a generated one, parsed by the real parsers and passed to findCues, so row and column
 * numbers are tested along with the wording. sameWord is also tested directly, and the last test
 * runs the build command to see what a cue does to its output.
 */
#include "tools/drillkit/cues.h"

#include <filesystem>
#include <sstream>

#include "gtest/gtest.h"
#include "tools/drillkit/cli.h"
#include "tools/drillkit/test_support.h"

namespace drillkit {
namespace {

using testing::group13;
using testing::questionSource;
using testing::replaceLine;
using testing::sourceLine;

// `name` must be one that identifyContentFile knows, since the result is dereferenced unchecked.
// Parse errors go to a diagnostics object nobody reads, so a malformed test source shows up only
// as a wrong or absent cue.
ParsedSource parsed(const std::string& name, const std::string& source) {
  ParsedSource s{name + ".txt", *identifyContentFile(name), {}, {}};
  Diagnostics ignored;
  if (s.target.kind == ContentFile::Kind::questions) {
    s.questions = parseQuestionSource(source, s.path, ignored);
  } else {
    s.messages = parseMessageSource(source, s.path, ignored);
  }
  return s;
}

// The cue warnings of `sources`, as printed.
std::string cues(const std::vector<ParsedSource>& sources) {
  Diagnostics diags;
  findCues(sources, diags);
  // Cues are warnings, so a source with cues must still count no errors.
  EXPECT_EQ(diags.errorCount(), 0);
  std::ostringstream out;
  diags.print(out);
  return out.str();
}

// `source` of `count` questions with stem q the word prefix + letter q.
std::string wordStems(std::string source, int count, const std::string& prefix) {
  // Gives each question its own stem, such as "QAXA", "QAXB". These have four letters, too few for
  // sameWord to match inflections, and a different prefix per group keeps the groups from sharing
  // a stem.
  for (int q = 1; q <= count; ++q)
    source = replaceLine(source, sourceLine(q, 0), "stem: " + prefix + char('A' + q - 1));
  return source;
}

// SK2B13 (key EDCCD) with lines of question 1 replaced: item i by texts[i].
std::string question1(const std::vector<std::pair<int, std::string>>& items) {
  std::string source = questionSource();
  // Each text is a whole source line with its label, and replaces the line of that item in
  // question 1: 0 is the stem, 1 to 5 the choices, 6 the hint. The choice E line must keep its
  // star, as E is the key.
  for (const auto& [item, text] : items) source = replaceLine(source, sourceLine(1, item), text);
  return source;
}

// `warning` is a part of the expected output, except that "" asks for no output at all.
struct Case {
  const char* what;
  std::string source;
  const char* warning;  // "" for none
};

TEST(Cues, FormOfTheChoicesHintsAndRows) {
  // In question 1 the stem is on row 2, the choices on rows 3 to 7 and the hint on row 8. Column 2
  // of row 7 is the star of "E*: " and column 5 the start of its text. In the second case "shy ...
  // dull" makes A, B and D meet as well as E, so four choices meet and the key no longer stands
  // out.
  const Case cases[] = {
      {"repeated words meet only in the key",
       question1({{1, "A: bold ... dull"},
                  {2, "B: shy ... eager"},
                  {3, "C: calm ... wary"},
                  {4, "D: glib ... sly"},
                  {5, "E*: bold ... eager"}}),
       "SK2B13.txt:7:2: warning: question 1: the key is the only choice whose first word recurs"},
      {"and in a distractor too: no cue",
       question1({{1, "A: bold ... dull"},
                  {2, "B: shy ... eager"},
                  {3, "C: calm ... wary"},
                  {4, "D: shy ... dull"},
                  {5, "E*: bold ... eager"}}),
       ""},
      {"the only phrase among single words",
       question1({{1, "A: rigid"},
                  {2, "B: timid"},
                  {3, "C: supple"},
                  {4, "D: feeble"},
                  {5, "E*: stand firm"}}),
       "SK2B13.txt:7:5: warning: question 1: the key is the only phrase among single words"},
      {"the only single word among phrases (pairs by their terms)",
       question1({{1, "A: lamp : give light"},
                  {2, "B: pen : write down"},
                  {3, "C: saw : cut wood"},
                  {4, "D: oven : bake bread"},
                  {5, "E*: awl : pierce"}}),
       "warning: question 1: the key is the only single word among phrases"},
      {"choices parallel in form: no cue",
       question1({{1, "A: rigid"},
                  {2, "B: timid"},
                  {3, "C: hold back"},
                  {4, "D: feeble"},
                  {5, "E*: stand firm"}}),
       ""},
      {"a hint with a form of the key's word",
       question1({{1, "A: wild"},
                  {2, "B: loud"},
                  {3, "C: harsh"},
                  {4, "D: eager"},
                  {5, "E*: tranquility"},
                  {6, "hint: Picture a tranquil lake at dawn."}}),
       "SK2B13.txt:8:7: warning: question 1: the hint holds 'tranquil', a form of "
       "'tranquility', a word of the key"},
      {"the word is in the stem as well: no cue",
       question1({{0, "stem: TRANQUIL"},
                  {1, "A: wild"},
                  {2, "B: loud"},
                  {3, "C: harsh"},
                  {4, "D: eager"},
                  {5, "E*: tranquility"},
                  {6, "hint: Picture a tranquil lake at dawn."}}),
       ""},
      {"a stem whose last row is one word",
       question1({{0, "stem: The old hall stood empty for many years forgotten."}}),
       "SK2B13.txt:2:7: warning: question 1: the stem's last row, right above choice (A), is "
       "the single word 'forgotten.'"},
  };
  for (const Case& c : cases) {
    std::string found = cues({parsed("SK2B13", c.source)});
    if (*c.warning == 0) {
      EXPECT_EQ(found, "") << c.what;
    } else {
      EXPECT_NE(found.find(c.warning), std::string::npos) << c.what << ":\n" << found;
      // One newline means one warning, so a case also fails if another check speaks up about the
      // same question.
      EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 1) << c.what << ":\n" << found;
    }
  }
}

TEST(Cues, TheLongestKeyInMoreThanAThirdOfTheGroupOnce) {
  // Key EDCCD: question q's key is choice key[q - 1].
  auto longer = [](std::string source, int q, char letter) {
    return replaceLine(source, sourceLine(q, 1 + letter - 'A'),
                       std::string(1, letter) + "*: choice " + letter + " of question " +
                           std::to_string(q) + ", made longer");
  };
  std::string one = longer(questionSource(), 1, 'E');
  EXPECT_EQ(cues({parsed("SK2B13", one)}), "") << "1 of 5 is 20 %";
  // Two of five gives 200 against a limit of 150, while one of five gives 100. The single warning
  // stands at the first question concerned and lists them all.
  std::string two = longer(one, 3, 'C');
  EXPECT_EQ(cues({parsed("SK2B13", two)}),
            "SK2B13.txt:1:1: warning: the key is the uniquely longest choice in 2 of 5 questions "
            "(1, 3), more than 30 %: a test-wise student picks the longest choice; make "
            "distractors as long and as specific as the key\n");
}

TEST(Cues, ThirtyPercentLongestKeysIsTheLimitNotAWarning) {
  // SK2B2 (key DBDADDBDBE), ten questions: the key made the uniquely longest
  // choice in questions 1 to n.
  auto longest = [](int n) {
    std::string key = "DBDADDBDBE";
    std::string source = questionSource(10, key);
    for (int q = 1; q <= n; ++q) {
      char letter = key[static_cast<std::size_t>(q - 1)];
      source = replaceLine(source, sourceLine(q, 1 + letter - 'A'),
                           std::string(1, letter) + "*: choice " + letter + " of question " +
                               std::to_string(q) + ", made longer");
    }
    return source;
  };
  EXPECT_EQ(cues({parsed("SK2B2", longest(3))}), "") << "3 of 10 is 30 %";
  EXPECT_NE(cues({parsed("SK2B2", longest(4))}).find("in 4 of 10 questions"), std::string::npos);
}

TEST(Cues, APairStemOfTwoFormsOfOneWordIsNoReuse) {
  // "devote" and "devoted" share the base "devot", so sameWord does match them; there is no
  // warning only because both uses are in one source.
  std::string analogy = replaceLine(wordStems(questionSource(10, "DBDADDBDBE"), 10, "QBX"),
                                    sourceLine(4, 0), "stem: DEVOTE : DEVOTED ::");
  EXPECT_EQ(cues({parsed("SK2B2", analogy)}), "");
}

TEST(Cues, AStemWordOnceAcrossBothPrograms) {
  std::string vocabulary = replaceLine(wordStems(questionSource(9, "BEABDAAAB"), 9, "QAX"),
                                       sourceLine(2, 0), "stem: FRUGAL");
  std::string analogy = replaceLine(wordStems(questionSource(10, "DBDADDBDBE"), 10, "QBX"),
                                    sourceLine(4, 0), "stem: FRUGALITY : THRIFT ::");
  // This stem has just four words, few enough to pass for a word stem, and holds "frugal" too. Its
  // group lies outside the first section, and that alone keeps it out of the comparison.
  std::string completion =
      replaceLine(questionSource(9, "BDCEBCDEA"), sourceLine(1, 0), "stem: A frugal man is _____.");
  // Given in any order, the later group in program order is the one told.
  EXPECT_EQ(
      cues({parsed("SK2B2", analogy), parsed("VRB2A10", completion), parsed("VRB2A1", vocabulary)}),
      "SK2B2.txt:41:7: warning: question 4: the stem word 'frugality' is already a stem in "
      "VRB2A1 question 2: each stem word is a stem once across both programs\n");
}

TEST(Cues, AReusedStemIsToldInTheSourceJustEdited) {
  std::string vocabulary = replaceLine(wordStems(questionSource(9, "BEABDAAAB"), 9, "QAX"),
                                       sourceLine(2, 0), "stem: FRUGAL");
  std::string analogy = replaceLine(wordStems(questionSource(10, "DBDADDBDBE"), 10, "QBX"),
                                    sourceLine(4, 0), "stem: FRUGALITY : THRIFT ::");
  ParsedSource edited = parsed("VRB2A1", vocabulary);  // the teacher's new stem
  ParsedSource untouched = parsed("SK2B2", analogy);
  // Makes the group that comes first in program order the newer one, so the warning moves to it
  // and names the other group, the reverse of the test above.
  edited.modified = untouched.modified + std::chrono::hours(1);
  EXPECT_EQ(cues({untouched, edited}),
            "VRB2A1.txt:15:7: warning: question 2: the stem word 'frugal' is already a stem in "
            "SK2B2 question 4: each stem word is a stem once across both programs\n");
}

TEST(Cues, ADirectionsLineEndingInALoneWord) {
  std::string line = "Press Enter to go on to the next question, or type its number and then go";
  EXPECT_EQ(cues({parsed("MESS2B7", "page\nTITLE\n" + line + " on.\n" + line + " on now.\n")}),
            "MESS2B7.txt:3:1: warning: line 2 of page 1: its last row is the single word 'on.': "
            "reword so that no row holds a lone word\n");
}

TEST(Cues, SameWordTakesInflectionsNotNeighbours) {
  EXPECT_TRUE(sameWord("tranquil", "tranquility"));
  // Here both words are cut: "study" loses "y" and "studied" loses "ied", leaving "stud" twice.
  EXPECT_TRUE(sameWord("study", "studied"));
  EXPECT_TRUE(sameWord("enthralled", "enthrall"));
  EXPECT_TRUE(sameWord("measure", "measured"));
  EXPECT_FALSE(sameWord("ingenious", "ingenuity"));
  EXPECT_FALSE(sameWord("sift", "sifts")) << "under five letters only the same word";
  // The bases "probit" and "probabilit" part after "prob", and a common beginning is not enough:
  // the shorter base must begin the longer one.
  EXPECT_FALSE(sameWord("probity", "probability"));
  EXPECT_FALSE(sameWord("fires", "first")) << "no ending cut from a word of five letters";
  // Cutting the "s" would leave "facetiou", three letters more than "facet" and so a match; whole,
  // "facetious" has four more and is refused.
  EXPECT_FALSE(sameWord("facet", "facetious")) << "'-ous' is no plural";
  EXPECT_FALSE(sameWord("basis", "basic")) << "'-is' is no plural";
}

class WarningsAsErrors : public testing::ScratchDir {};

// Builds the same source twice: a plain build succeeds and writes the file despite the cue, while
// --werror reports the cue as an error, returns 1 and writes no file.
TEST_F(WarningsAsErrors, ASourceWithACueWritesNothing) {
  std::string source = write("SK2B13.txt", question1({{1, "A: rigid"},
                                                      {2, "B: timid"},
                                                      {3, "C: supple"},
                                                      {4, "D: feeble"},
                                                      {5, "E*: stand firm"}}));
  std::ostringstream out, err;
  EXPECT_EQ(runDrillkit({"build", "-o", path("out"), source}, out, err), 0);
  EXPECT_TRUE(std::filesystem::exists(path("out/SK2B13")));
  // The first build's file has to go, or the last check would find it and say nothing about the
  // strict run.
  std::filesystem::remove(path("out/SK2B13"));
  std::ostringstream strict;
  EXPECT_EQ(runDrillkit({"build", "--werror", "-o", path("out"), source}, out, strict), 1);
  EXPECT_NE(strict.str().find(":7:5: error: question 1: the key is the only phrase"),
            std::string::npos)
      << strict.str();
  EXPECT_FALSE(std::filesystem::exists(path("out/SK2B13")));
}

}  // namespace
}  // namespace drillkit
