#include "input/await_key.h"

#include "console/keys.h"
#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

class AwaitKeyTest : public EngineTest {
 protected:
  void SetUp() override { enterGroup("C", 1); }
};

// What awaitKey makes of one key in each state: the name of the key it
// returns, or "" when it clicks and polls again.
TEST_F(AwaitKeyTest, KeyMaps) {
  struct Case {
    const char* key;
    const char* answering;
    const char* navigation;
  };
  const Case cases[] = {
      {"A", "A", ""},         {"e", "E", ""},
      {"C", "C", ""},         {"P", "P", ""},
      {"p", "P", ""},         {"F", "", ""},
      {"f", "", ""},          {"Escape", "Escape", "Escape"},
      {"Enter", "", "Enter"}, {"Left", "", "Left"},
      {"Right", "", "Right"}, {"Up", "", "Up"},
      {"K", "", ""},          {"M", "", ""},
      {"H", "", ""},          {"Down", "", ""},
      {"F1", "", ""},         {"Space", "", ""},
      {"Home", "", ""},       {"Backspace", "", ""},
  };
  for (const Case& c : cases) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.key) + (mode == 0 ? " answering" : " navigation"));
      std::string expected = mode == 0 ? c.answering : c.navigation;
      backend().tones.clear();
      state.inputMode = mode;
      keys().press({c.key});
      End end = run([] { awaitKey(); });
      if (expected.empty()) {
        EXPECT_EQ(end, End::scriptEnded);
        EXPECT_EQ(backend().tones.size(), 1u);
      } else {
        EXPECT_EQ(end, End::returned);
        EXPECT_EQ(state.keyString, *console::keys::byName(expected));
        EXPECT_TRUE(backend().tones.empty());
      }
    }
  }
}

TEST_F(AwaitKeyTest, ForcesCapsLockKeepingTheOtherFlags) {
  con().setKeyboardFlags(0x21);
  keys().press({"A"});
  run([] { awaitKey(); });
  EXPECT_EQ(con().keyboardFlags(), 0x61);
}

TEST_F(AwaitKeyTest, EveryPollUpdatesTheClockEvenWithAKeyWaiting) {
  state.timerStopped = 1;
  backend().setClock(3600 * 13 + 60 * 5 + 9.5);
  keys().press({"A"});
  run([] { awaitKey(); });
  EXPECT_EQ(text(2, 68, 8), "13:05:09");
  EXPECT_TRUE(pairAt(2, 68, 8, kHighlight));
}

// The polls never spin: the first one of an answer wait asks for no wait at
// all (the display is drawn at once), each later one idles until the next
// moment the display can change, and the plain waits idle until a key.
TEST_F(AwaitKeyTest, PollsIdleUntilTheDisplayCanChange) {
  backend().setClock(36000.25);
  state.questionNumber = 1;
  state.questionTime[1] = 25;
  state.timerStopped = 0;
  state.barStartTime = 36000.25;
  keys().wait(0).wait(0.6).press({"A"});
  ASSERT_EQ(run([] { awaitKey(); }), End::returned);
  // Marker steps every 25 / 24 s, a half step first; the clock every second.
  std::vector<double> expected = {36000.25, 36000.25 + 25.0 / 48, 36001.0};
  ASSERT_EQ(backend().wakeUps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(backend().wakeUps[i], expected[i], 1e-6) << "poll " << i;
  }
  keys().press({"x"});
  run([] { waitForKey(); });
  EXPECT_EQ(backend().wakeUps.back(), console::kNoWakeUp);
}

TEST_F(AwaitKeyTest, ADigitInTheNavigationWaitStartsTheNumberEntry) {
  state.inputMode = 1;
  state.questionNumber = 2;
  keys().press({"5"}).then([&] {
    EXPECT_EQ(text(24, 77, 4), " 5  ");
    EXPECT_TRUE(pairAt(24, 77, 4, kBar));
  });
  keys().press({"Enter"});
  EXPECT_EQ(run([] { awaitKey(); }), End::returned);
  EXPECT_EQ(state.keyString, "5");
  EXPECT_EQ(state.questionNumber, 4);
}

TEST_F(AwaitKeyTest, WaitForKeyTakesAnyKeyAndOffersTheQuitOnEscape) {
  for (const char* key : {"x", "Left", "F1", "Enter"}) {
    keys().press({key});
    EXPECT_EQ(run([] { waitForKey(); }), End::returned);
    EXPECT_EQ(state.escapeFlag, 0);
    EXPECT_EQ(state.waitKey, *console::keys::byName(key));
  }
  EXPECT_TRUE(backend().tones.empty());
  keys().press({"Escape", "N"});
  EXPECT_EQ(run([] { waitForKey(); }), End::returned);
  EXPECT_EQ(state.escapeFlag, 1);
  EXPECT_EQ(text(24, 16, 25), "Quit to main menu [Y/N]? ");
}

TEST_F(AwaitKeyTest, ContinuePrompt) {
  con().clearScreen();
  con().locate(24, 1);
  con().print(std::string(80, 'x'), false);
  showContinuePrompt();
  EXPECT_EQ(row(23), std::string(80, '\xC4'));
  EXPECT_EQ(row(24),
            std::string(15, 'x') + "Hit any key to continue ... ..." + std::string(34, 'x'))
      << "row 24 is not cleared first";
  EXPECT_TRUE(pairAt(24, 16, 31, kHighlight));
}

}  // namespace
}  // namespace drill::testing
