// Loading a group's question file: its name, twelve fields per question with
// the field number running fastest, what quoting does to the field count, and
// empty, long and short files.
#include "content/question_file.h"

#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

class QuestionFileTest : public EngineTest {
 protected:
  // Group 13 of DRILLB (Word from Context) has five questions: 60 fields.
  void enterGroup13() { enterGroup("D", 13); }

  void expectTexts(int count, const std::function<std::string(int, int)>& fieldText) {
    for (int q = 1; q <= count; ++q) {
      for (int f = 1; f <= 12; ++f) {
        EXPECT_EQ(state.questionText[f][q], fieldText(q, f)) << "field " << f << " question " << q;
      }
    }
  }
};

TEST_F(QuestionFileTest, FileNameOfTheGroup) {
  struct Case {
    const Edition* edition;
    std::string letter;
    int group;
    int count;
    std::string name;
  };
  for (const Case& c : {
           Case{&drillbEdition(), "D", 10, 7, "SK2B10"},
           Case{&drillbEdition(), "C", 1, 18, "SK2B1"},
           Case{&drillbEdition(), "D", 15, 11, "SK2B15"},
           Case{&drillaEdition(), "B", 18, 9, "VRB2A18"},
           Case{&drillaEdition(), "A", 1, 9, "VRB2A1"},
       }) {
    SCOPED_TRACE(c.name);
    use(*c.edition);
    enterGroup(c.letter, c.group);
    backend().create(c.name, questionFile(c.count, plainField));
    ASSERT_EQ(run(loadQuestionFile), End::returned) << backend().failure.value_or("");
    EXPECT_EQ(backend().opened.back(), c.name);
    expectTexts(c.count, plainField);
  }
}

TEST_F(QuestionFileTest, LoadingDrawsNothing) {
  enterGroup13();
  backend().create("SK2B13", questionFile(5, plainField));
  con().locate(9, 9);
  console::Screen before = screen();
  ASSERT_EQ(run(loadQuestionFile), End::returned);
  EXPECT_TRUE(screen() == before);
}

TEST_F(QuestionFileTest, FieldsOnOneLineAndOnSeveralReadAlike) {
  enterGroup13();
  std::string file;
  for (int q = 1; q <= 5; ++q) {
    for (int f = 1; f <= 12; ++f) file += plainField(q, f) + (f == 12 ? "\r\n" : ",");
  }
  backend().create("SK2B13", file);
  ASSERT_EQ(run(loadQuestionFile), End::returned);
  expectTexts(5, plainField);
}

TEST_F(QuestionFileTest, QuotingDecidesTheFieldCount) {
  enterGroup13();
  // Quoted, the choice with commas is one field.
  auto quoted = [](int q, int f) {
    return q == 1 && f == 2 ? "(A) red, green, blue" : plainField(q, f);
  };
  backend().create("SK2B13", questionFile(5, quoted));
  ASSERT_EQ(run(loadQuestionFile), End::returned);
  expectTexts(5, quoted);

  // Unquoted, it splits at its commas and every later field shifts by two.
  std::string file = questionFile(5, plainField);
  file.replace(file.find("\"(A) 1a\""), 8, "(A) red, green, blue");
  backend().create("SK2B13", file);
  ASSERT_EQ(run(loadQuestionFile), End::returned);
  EXPECT_EQ(state.questionText[2][1], "(A) red");
  EXPECT_EQ(state.questionText[3][1], "green");
  EXPECT_EQ(state.questionText[4][1], "blue");
  EXPECT_EQ(state.questionText[5][1], plainField(1, 3));
  EXPECT_EQ(state.questionText[1][2], plainField(1, 11));
  EXPECT_EQ(state.questionText[12][5], plainField(5, 10));
}

TEST_F(QuestionFileTest, FieldsAfterTheLastQuestionAreNotRead) {
  enterGroup13();
  for (const std::string& extra : {std::string{}, std::string("\"one more\"\r\n"),
                                   std::string("a,b,c\r\n\"open to the end")}) {
    SCOPED_TRACE(extra);
    backend().create("SK2B13", questionFile(5, plainField) + extra);
    ASSERT_EQ(run(loadQuestionFile), End::returned);
    expectTexts(5, plainField);
    EXPECT_EQ(state.questionText[1][6], "");
  }
}

// An empty file, or one of blanks and line ends only, is a file that ends
// early: never a group shown with another group's texts, or with none.
TEST_F(QuestionFileTest, EmptyFileStopsTheProgramAsAShortFileDoes) {
  for (const char* empty : {"", "\r\n  \r\n", "   ", "\n\r\n\r"}) {
    SCOPED_TRACE(::testing::PrintToString(empty));
    use(drillaEdition());
    enterGroup("A", 1);
    backend().create("VRB2A1", questionFile(9, plainField));
    ASSERT_EQ(run(loadQuestionFile), End::returned);
    backend().create("VRB2A2", empty);
    state.groupNumber = 2;
    ASSERT_EQ(run(loadQuestionFile), End::failed);
    EXPECT_EQ(backend().failure.value_or(""),
              "DRILLA: VRB2A2: the file ends before all its fields are read");
  }
}

TEST_F(QuestionFileTest, MissingOrShortFileStopsTheProgramWithAReport) {
  enterGroup13();
  ASSERT_EQ(run(loadQuestionFile), End::failed);
  EXPECT_EQ(backend().failure.value_or(""),
            "DRILLB: SK2B13: cannot open: No such file or directory");

  std::string short59 = questionFile(5, plainField);
  short59.erase(short59.rfind("\"X5e\""));
  backend().create("SK2B13", short59);
  backend().failure.reset();
  ASSERT_EQ(run(loadQuestionFile), End::failed);
  EXPECT_EQ(backend().failure.value_or(""),
            "DRILLB: SK2B13: the file ends before all its fields are read");

  // The channel is free again after the report.
  backend().create("SK2B13", questionFile(5, plainField));
  EXPECT_EQ(run(loadQuestionFile), End::returned);
}

}  // namespace
}  // namespace drill::testing
