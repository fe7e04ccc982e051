// The question-number entry of the navigation wait: which typed numbers are
// taken, what the number field shows, the digit echo of each program, and the
// keys the entry ignores.
#include "input/number_entry.h"

#include "input/await_key.h"
#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

class NumberEntryTest : public EngineTest {
 protected:
  // A navigation wait at question `current` of `group`, row 24 full of '#'.
  void navigationWait(const Edition& ed, const std::string& letter, int group, int current) {
    use(ed);
    enterGroup(letter, group);
    state.questionNumber = current;
    state.inputMode = 1;
    con().locate(24, 1);
    con().print(std::string(80, '#'), false);
  }
};

TEST_F(NumberEntryTest, TypedNumbers) {
  struct Case {
    const Edition* edition;
    int group;  // DRILLB 1: 18 questions, 2: 10; DRILLA: 9
    int current;
    std::vector<std::string_view> keys;
    int next;  // the question the run goes on to
  };
  const Edition* a = &drillaEdition();
  const Edition* b = &drillbEdition();
  const std::vector<Case> cases = {
      {b, 1, 3, {"5", "Enter"}, 5}, {b, 1, 3, {"1", "2"}, 12},
      {b, 2, 3, {"1", "2"}, 4},  // 10 questions: refused
      {b, 1, 3, {"0", "7"}, 7},     {b, 1, 3, {"0", "Enter"}, 4},
      {b, 1, 3, {"0", "0"}, 4},     {b, 1, 3, {"3", "Enter"}, 3},  // the current question again
      {b, 1, 3, {"1", "8"}, 18},                                   // the count
      {b, 1, 3, {"1", "9"}, 4},                                    // the count + 1
      {b, 2, 9, {"1", "0"}, 10},    {b, 2, 9, {"1", "1"}, 10},
      {b, 1, 18, {"9", "9"}, 19},  // refused at the last question: past the end
      {a, 1, 3, {"0", "9"}, 9},     {a, 1, 3, {"9", "Enter"}, 9},
      {a, 1, 3, {"1", "0"}, 4},     {a, 10, 5, {"1", "5"}, 6},
      {a, 18, 8, {"9", "9"}, 9},
  };
  for (const Case& c : cases) {
    std::string typed;
    for (std::string_view key : c.keys) typed += std::string(key) + " ";
    SCOPED_TRACE(std::string(c.edition->program) + " group " + std::to_string(c.group) + " at " +
                 std::to_string(c.current) + ": " + typed);
    navigationWait(*c.edition, c.edition == a ? (c.group > 9 ? "B" : "A") : "C", c.group,
                   c.current);
    for (std::string_view key : c.keys) keys().press({key});
    ASSERT_EQ(run(awaitKey), End::returned);
    EXPECT_TRUE(backend().scriptDone());
    EXPECT_EQ(state.questionNumber + 1, c.next);
    std::string field = console::numberText(c.next) + " ";
    EXPECT_EQ(text(24, 77, static_cast<int>(field.size())), field);
    EXPECT_TRUE(pairAt(24, 77, static_cast<int>(field.size()), kBar));
    EXPECT_EQ(text(24, 1, 76), std::string(76, '#'));
    EXPECT_TRUE(backend().tones.empty());
  }
}

TEST_F(NumberEntryTest, OtherKeysAreIgnoredWithoutAClick) {
  navigationWait(drillbEdition(), "C", 1, 3);
  keys().press({"1", "Escape", "A", "p", "Backspace", "Left", "Up", "F1", "Space", "Enter"});
  ASSERT_EQ(run(awaitKey), End::returned);
  EXPECT_TRUE(backend().scriptDone());
  EXPECT_TRUE(backend().tones.empty());
  EXPECT_EQ(state.questionNumber, 0);
  EXPECT_EQ(text(24, 77, 3), " 1 ");
  EXPECT_FALSE(backend().started.has_value());
}

TEST_F(NumberEntryTest, EntryOnceBegunCannotBeLeft) {
  navigationWait(drillbEdition(), "C", 1, 3);
  keys().press({"2", "Escape", "Y"});
  EXPECT_EQ(run(awaitKey), End::scriptEnded) << "still waiting for a digit or Enter";
  EXPECT_FALSE(backend().started.has_value());
}

TEST_F(NumberEntryTest, DigitEchoOfEachProgram) {
  struct Case {
    const Edition* edition;
    std::string letter;
    std::string echo;  // columns 77 on, in the bar pair
  };
  for (const Case& c : {Case{&drillbEdition(), "C", " 5  "}, Case{&drillaEdition(), "A", " 5 "}}) {
    SCOPED_TRACE(c.edition->program);
    navigationWait(*c.edition, c.letter, 1, 3);
    keys()
        .press({"5"})
        .then([&] {
          EXPECT_EQ(text(24, 77, static_cast<int>(c.echo.size())), c.echo);
          EXPECT_TRUE(pairAt(24, 77, static_cast<int>(c.echo.size()), kBar));
          EXPECT_EQ(text(24, 77, 4), c.echo + std::string(4 - c.echo.size(), '#'));
        })
        .press({"Enter"});
    ASSERT_EQ(run(awaitKey), End::returned);
    EXPECT_TRUE(backend().scriptDone());
    // The number field afterwards: " 5 " over the echo; column 80 keeps what it had.
    EXPECT_EQ(text(24, 77, 4), c.echo.size() == 4 ? " 5  " : " 5 #");
  }
}

}  // namespace
}  // namespace drill::testing
