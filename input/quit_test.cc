/*
 * Runs confirmQuitToMenu on a cleared screen with scripted keys, then checks how the run ended,
 * what the screen shows, and the tones or program start recorded by the backend.
 */
#include "input/quit.h"

#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

class QuitTest : public EngineTest {
 protected:
  void SetUp() override { fresh(); }
  // Called again inside the loops so that the next key starts from a cleared screen instead of the
  // one its predecessor left.
  void fresh() {
    use(drillbEdition());
    startWith("C\r\n");
    con().clearScreen();
  }
  End ask() {
    return run([] { confirmQuitToMenu(); });
  }
};

TEST_F(QuitTest, ThePrompt) {
  // No key is scripted, so the run ends while the prompt still waits and its drawing can be
  // examined.
  EXPECT_EQ(ask(), End::scriptEnded);
  EXPECT_EQ(row(23), std::string(80, '\xC4'));
  EXPECT_TRUE(pairAt(23, 1, 80, kHighlight));
  EXPECT_EQ(row(24), std::string(15, ' ') + "Quit to main menu [Y/N]?  N " + std::string(37, ' '));
  EXPECT_TRUE(pairAt(24, 1, 40, kHighlight));
  EXPECT_TRUE(pairAt(24, 41, 3, kBar));
  EXPECT_TRUE(pairAt(24, 44, 37, kHighlight));
}

TEST_F(QuitTest, YesShowsTheWaitMessageAndStartsLobby) {
  for (const char* yes : {"Y", "y"}) {
    fresh();
    keys().press({yes});
    EXPECT_EQ(ask(), End::programStarted);
    EXPECT_EQ(backend().started.value_or(""), "LOBBY");
    // Only row 12 is left, so the wait message has replaced the rule and prompt.
    EXPECT_EQ(snapshot(), "12|                   One moment, please ... ...\n");
    EXPECT_TRUE(pairAt(12, 20, 26, kNormal));
    EXPECT_FALSE(screen().cursorVisible);
  }
}

TEST_F(QuitTest, NoAndEnterReturnOtherKeysClick) {
  for (const char* no : {"N", "n", "Enter"}) {
    fresh();
    keys().press({"Escape", "x", "Left", "F1", no});
    EXPECT_EQ(ask(), End::returned) << no;
    // Escape, x, Left and F1 make the four tones; Escape is refused here like the others instead
    // of opening a second prompt.
    EXPECT_EQ(backend().tones,
              std::vector<console::MemoryBackend::Tone>(4, console::MemoryBackend::Tone{100, 0.2}))
        << "each refused key clicks";
    EXPECT_EQ(text(24, 16, 28), "Quit to main menu [Y/N]?  N ") << "left for the caller to redraw";
    EXPECT_FALSE(backend().started);
  }
}

// LOBBY missing (or not executable) when the user quits: the report names it
// and the reason, after the wait message was shown.
TEST_F(QuitTest, LobbyThatCannotStartEndsTheProgramWithAReport) {
  backend().failStart("LOBBY", "No such file or directory");
  keys().press({"y"});
  EXPECT_EQ(ask(), End::failed);
  EXPECT_EQ(backend().failure.value_or(""),
            "DRILLB: LOBBY: cannot start: No such file or directory");
  EXPECT_FALSE(backend().started);
  EXPECT_EQ(snapshot(), "12|                   One moment, please ... ...\n");
}

}  // namespace
}  // namespace drill::testing
