// The message pages shown before question 1: the file's page count and nine
// lines per page, the page screen, the quit offer at a page, and when a group
// run shows the message again.
#include "content/message_file.h"

#include "driver/group_run.h"
#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

const std::string kPrompt = "Hit any key to continue ... ...";
const std::string kTitle = " Verbal Skill Building: Analogy ";

// A message file: the count field, then `pages` pages of nine lines "Pp Ll".
std::string messageFile(const std::string& count, int pages) {
  // The count is written unquoted and need not agree with `pages`, so a test can pass odd counts,
  // or quotes of its own, and can promise more pages than the file holds.
  std::string out = count + "\r\n";
  for (int p = 1; p <= pages; ++p) {
    for (int l = 1; l <= 9; ++l) {
      out += "\"P" + std::to_string(p) + " L" + std::to_string(l) + "\"\r\n";
    }
  }
  return out;
}

// Prepares a due message without running a whole group, so that showMessage can be called
// directly. Tests that loop over cases call SetUp again, since showing a message clears the state
// set here.
class MessageFileTest : public EngineTest {
 protected:
  // Analogy of DRILLB: message 10 before question 1.
  void SetUp() override {
    enterGroup("C", 1);
    state.questionNumber = 1;
    // The index is the question the message precedes and the value is the message number, which
    // leads to the file MESS2B10. Zero means nothing is due.
    state.messageBefore[1] = 10;
  }

  // Checks all 25 rows, so leftovers of an earlier page or of the quit offer are caught as well as
  // missing text.
  void expectPage(int page) {
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_EQ(text(1, 16, static_cast<int>(kTitle.size())), kTitle);
    EXPECT_TRUE(pairAt(1, 16, static_cast<int>(kTitle.size()), kBar));
    EXPECT_EQ(text(1, 1, 15), std::string(15, ' '));
    for (int l = 1; l <= 9; ++l) {
      std::string line = "P" + std::to_string(page) + " L" + std::to_string(l);
      EXPECT_EQ(row(2 * l + 2), std::string(15, ' ') + line + std::string(65 - line.size(), ' '));
      EXPECT_TRUE(pairAt(2 * l + 2, 16, static_cast<int>(line.size()), kNormal));
      EXPECT_EQ(row(2 * l + 3), std::string(80, ' '));
    }
    EXPECT_EQ(row(23), std::string(80, '\xC4'));
    EXPECT_TRUE(pairAt(23, 1, 80, kHighlight));
    EXPECT_EQ(row(24), std::string(15, ' ') + kPrompt + std::string(65 - kPrompt.size(), ' '));
    EXPECT_TRUE(pairAt(24, 16, static_cast<int>(kPrompt.size()), kHighlight));
    // The rows not covered by the title, the text lines, the rule or the prompt.
    for (int r : {2, 3, 22, 25}) EXPECT_EQ(row(r), std::string(80, ' ')) << "row " << r;
  }
};

TEST_F(MessageFileTest, ShowsEachPageWithItsTitleBarAndPrompt) {
  // The extra field after the eighteenth line must be ignored: the count alone decides how much is
  // read.
  backend().create("MESS2B10", messageFile("2", 2) + "\"not read\"\r\n");
  keys().then([&] { expectPage(1); }).press({"Space"}).then([&] { expectPage(2); }).press({"x"});
  ASSERT_EQ(run(showMessage), End::returned);
  EXPECT_TRUE(backend().scriptDone());
  EXPECT_EQ(backend().opened.back(), "MESS2B10");
  EXPECT_EQ(state.messageBefore[1], 0);
  expectPage(2);  // the last page stays until the caller draws
  EXPECT_TRUE(backend().tones.empty());
}

TEST_F(MessageFileTest, PageCount) {
  struct Case {
    std::string count;
    int pages;
  };
  // The file holds five full pages in each case, so only the count field can change the outcome.
  // 1.9 is cut to 1, and 5.5 still passes because the limit is tested as 6 or more before the
  // fraction is dropped. Text without a leading number counts as 0, while "3 pages" gives 3.
  for (const Case& c :
       {Case{"0", 0}, Case{"-1", 0}, Case{"none", 0}, Case{"\"\"", 0}, Case{"1", 1}, Case{"  2", 2},
        Case{"1.9", 1}, Case{"5", 5}, Case{"5.5", 5}, Case{"3 pages", 3}}) {
    SCOPED_TRACE("count " + c.count);
    use(drillbEdition());
    // The previous case cleared messageBefore[1]; without setting it again, showMessage would have
    // nothing to show.
    SetUp();
    backend().create("MESS2B10", messageFile(c.count, 5));
    console::Screen before = screen();
    // One key per expected page; the scriptDone check below then fails if fewer pages waited for a
    // key.
    for (int p = 0; p < c.pages; ++p) keys().press({"Space"});
    ASSERT_EQ(run(showMessage), End::returned);
    EXPECT_TRUE(backend().scriptDone());
    EXPECT_EQ(state.messageBefore[1], 0);
    if (c.pages == 0) {
      EXPECT_TRUE(screen() == before) << "nothing drawn";
      EXPECT_EQ(backend().presents, 0);
    } else {
      expectPage(c.pages);
    }
  }
}

TEST_F(MessageFileTest, NothingDueDoesNothing) {
  state.messageBefore[1] = 0;
  ASSERT_EQ(run(showMessage), End::returned);
  EXPECT_EQ(backend().opened.size(), 1u) << "only SWITCH";
}

TEST_F(MessageFileTest, BadFilesStopTheProgramBeforeAnyPageIsDrawn) {
  struct Case {
    const char* what;
    std::string contents;  // empty: no file
    std::string report;
  };
  // In this table empty contents mean that no file is created, so the empty file is written as a
  // bare line end, which holds no field either. The short file lacks just the last line of page 2:
  // its first page is complete, yet must not appear, because all pages are read before the first
  // is drawn.
  for (const Case& c : {
           Case{"missing", "", "DRILLB: MESS2B10: cannot open: No such file or directory"},
           Case{"empty", "\r\n", "DRILLB: MESS2B10: the file ends before all its fields are read"},
           Case{"short", messageFile("2", 2).substr(0, messageFile("2", 2).rfind("\"P2 L9\"")),
                "DRILLB: MESS2B10: the file ends before all its fields are read"},
           Case{"count 6", messageFile("6", 6),
                "DRILLB: MESS2B10: page count 6 is more than the 5 pages a message holds"},
       }) {
    SCOPED_TRACE(c.what);
    use(drillbEdition());
    SetUp();
    if (!c.contents.empty()) backend().create("MESS2B10", c.contents);
    console::Screen before = screen();
    // Six keys would carry the program through even a six-page message, so a page shown by mistake
    // is caught by the checks on presents and the screen.
    keys().press({"Space", "Space", "Space", "Space", "Space", "Space"});
    ASSERT_EQ(run(showMessage), End::failed);
    EXPECT_EQ(backend().failure.value_or(""), c.report);
    EXPECT_EQ(backend().presents, 0);
    EXPECT_TRUE(screen() == before);
  }
}

TEST_F(MessageFileTest, LinesShowTheirFirstEightyCharacters) {
  std::string forty(40, 'a');
  std::string long95;
  // Each block of 40 characters uses its own range, so a wrong split is visible: position 0 is
  // '0', position 40 is '0' + 17 = 'A', and position 80 is '0' + 34 = 'R'.
  for (int i = 0; i < 95; ++i) long95 += static_cast<char>('0' + i % 10 + (i / 40) * 17);
  std::string file = "1\r\n\"" + forty + "\"\r\n\"" + long95 + "\"\r\n";
  // Empty quoted fields still count as fields; without them the file would end before the nine
  // lines of its page.
  for (int l = 3; l <= 9; ++l) file += "\"\"\r\n";
  backend().create("MESS2B10", file);
  keys().press({"Space"});
  ASSERT_EQ(run(showMessage), End::returned);
  EXPECT_EQ(row(4), std::string(15, ' ') + forty + std::string(25, ' '));
  // Exactly 40 characters fill the first row of a line and must not spill onto the second.
  EXPECT_EQ(row(5), std::string(80, ' '));
  EXPECT_EQ(row(6), std::string(15, ' ') + long95.substr(0, 40) + std::string(25, ' '));
  // The second 40 characters continue on the row below; the last 15 of the 95 are dropped.
  EXPECT_EQ(row(7), std::string(15, ' ') + long95.substr(40, 40) + std::string(25, ' '));
  for (int r = 8; r <= 21; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << "row " << r;
}

TEST_F(MessageFileTest, EscapeThenNoKeepsThePage) {
  backend().create("MESS2B10", messageFile("1", 1));
  // The offer replaces the prompt on row 24, so expectPage after each refusal also proves that the
  // prompt is put back. Both cases of the letter refuse, and the page then still waits for its own
  // key.
  keys()
      .press({"Escape"})
      .then([&] { EXPECT_EQ(text(24, 16, 25), "Quit to main menu [Y/N]? "); })
      .press({"N"})
      .then([&] { expectPage(1); })
      .press({"Escape", "n"})
      .then([&] { expectPage(1); })
      .press({"Enter"});
  ASSERT_EQ(run(showMessage), End::returned);
  EXPECT_TRUE(backend().scriptDone());
  EXPECT_EQ(state.messageBefore[1], 0);
}

TEST_F(MessageFileTest, EscapeThenYesLeavesForTheMenuProgram) {
  backend().create("MESS2B10", messageFile("1", 1));
  keys().press({"Escape", "Y"});
  // Leaving does not return to the caller: the run ends by starting the other program.
  EXPECT_EQ(run(showMessage), End::programStarted);
  EXPECT_EQ(backend().started.value_or(""), "LOBBY");
}

// A group run: the message before question 1, the question screen after it,
// no message for a second try, and the message again when the run comes back
// to question 1.
TEST_F(MessageFileTest, GroupRunShowsTheMessageAtEachArrivalAtQuestionOne) {
  // Only one file of each kind is needed, since both visits to question 1 read the same two. The
  // group has 18 questions, so the question file must hold texts for all of them.
  backend().create("MESS2B10", messageFile("1", 1));
  backend().create("SK2B1", questionFile(18, plainField));
  keys()
      .then([&] { expectPage(1); })
      .press({"Space"})
      .then([&] {
        EXPECT_EQ(text(1, 21, 11), "QUESTION 1 ");
        EXPECT_EQ(text(7, 16, 2), "S1");
      })
      .press({"A", "Space", "Y"})  // wrong (the key is D), then a second try
      .then([&] {
        EXPECT_EQ(text(1, 21, 11), "QUESTION 1 ");
        EXPECT_EQ(text(7, 16, 2), "S1");
      })
      .press({"D", "Space", "Enter"})  // right, on to question 2
      .then([&] { EXPECT_EQ(text(1, 21, 11), "QUESTION 2 "); })
      .press({"P", "1", "Enter"})  // pass, then back to question 1
      .then([&] { expectPage(1); })
      .press({"Space"})
      .then([&] { EXPECT_EQ(text(1, 21, 11), "QUESTION 1 "); });
  // The group is still waiting for input when the keys run out, so the end of the script is the
  // expected result here.
  EXPECT_EQ(run(runGroup), End::scriptEnded);
  EXPECT_TRUE(backend().scriptDone());
  // The second try opens nothing, while coming back to question 1 reads both files again, the
  // message first.
  EXPECT_EQ(backend().opened,
            (std::vector<std::string>{"SWITCH", "MESS2B10", "SK2B1", "MESS2B10", "SK2B1"}));
}

TEST_F(MessageFileTest, ReadingComprehensionReadsItsOwnMessage) {
  // SetUp has chosen section C, so this test starts over with section D. It sets no message
  // itself: runGroup has to pick number 7 from the section letter.
  use(drillbEdition());
  enterGroup("D", 10);
  backend().create("MESS2B7", messageFile("1", 1));
  backend().create("SK2B10", questionFile(7, plainField));
  keys().press({"Space"});
  EXPECT_EQ(run(runGroup), End::scriptEnded);
  EXPECT_EQ(backend().opened, (std::vector<std::string>{"SWITCH", "MESS2B7", "SK2B10"}));
}

}  // namespace
}  // namespace drill::testing
