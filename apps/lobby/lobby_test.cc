#include "apps/lobby/lobby.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "console/memory/memory_backend.h"
#include "content/edition_list.h"
#include "screen/layout.h"

namespace lobby {
namespace {

using console::MemoryBackend;

class LobbyTest : public testing::Test {
 protected:
  // Runs the menu until it leaves, starts a program, fails or runs out of keys.
  void run() {
    try {
      Folder folder{"/play", [this](const std::string& name) { return !absent_.contains(name); },
                    visitor_};
      runLobby(con_, folder, [this](const std::string& contents, std::string& error) {
        if (writeError_) {
          error = *writeError_;
          return false;
        }
        written_ = contents;
        return true;
      });
      left_ = true;
    } catch (const MemoryBackend::ProgramStarted&) {
    } catch (const MemoryBackend::Failed&) {
    } catch (const MemoryBackend::ScriptEnded&) {
    }
  }
  std::string row(int r) { return con_.screen().rowText(r); }

  MemoryBackend backend_;
  console::Console con_{backend_, "LOBBY"};
  std::optional<std::string> written_;
  std::optional<std::string> writeError_;
  std::set<std::string> absent_;  // content files the folder lacks
  bool left_ = false;
  bool visitor_ = false;  // LOBBY in a drill-web session
};

TEST_F(LobbyTest, MenuLooksLikeTheDrills) {
  run();
  const console::Screen& screen = con_.screen();
  EXPECT_EQ(row(1).substr(19, 34), " Verbal Skill Building: Main Menu ");
  EXPECT_EQ(screen.at(1, 20), (console::Cell{' ', 0, 11}));
  EXPECT_EQ(screen.at(1, 19).bg, 0);
  EXPECT_EQ(row(4).substr(24), "[A]   Vocabulary" + std::string(40, ' '));
  EXPECT_EQ(row(6).substr(24, 25), "[B]   Sentence Completion");
  EXPECT_EQ(row(8).substr(24, 13), "[C]   Analogy");
  EXPECT_EQ(row(10).substr(24, 27), "[D]   Reading Comprehension");
  int escapeRow = 4 + 4 * static_cast<int>(drill::editions().size());  // after every section
  EXPECT_EQ(row(escapeRow).substr(24, 22), "[Esc] Leave the drills");
  EXPECT_EQ(screen.at(4, 25), (console::Cell{'[', 6, 0}));
  EXPECT_FALSE(screen.cursorVisible);
}

// Every edition's two sections and the Escape item stand above the rule the
// leave question draws, whatever the list of editions holds; an item pushed
// past the screen is not drawn at all.
TEST_F(LobbyTest, MenuOfEveryEditionFitsAboveTheRule) {
  run();
  std::string letters;
  int escapeRow = 0;
  for (int r = 1; r <= 24; ++r) {
    std::string text = row(r);
    if (text.substr(24, 22) == "[Esc] Leave the drills") escapeRow = r;
    if (text.size() > 26 && text[24] == '[' && text[26] == ']') letters += text[25];
  }
  std::string expected;
  for (const drill::Edition* edition : drill::editions()) {
    expected += std::string(1, edition->sectionLetter(0)) + edition->sectionLetter(1);
  }
  EXPECT_EQ(letters.substr(0, expected.size()), expected);
  ASSERT_NE(escapeRow, 0) << "the Escape item is off the screen";
  EXPECT_LT(escapeRow, drill::layout::kRuleRow);
}

TEST_F(LobbyTest, ChoiceWritesTheLetterAndStartsItsDrill) {
  struct Case {
    const char* key;
    const char* contents;
    const char* program;
  };
  for (const Case& c : {Case{"A", "A\r\n", "DRILLA"}, Case{"b", "B\r\n", "DRILLA"},
                        Case{"C", "C\r\n", "DRILLB"}, Case{"d", "D\r\n", "DRILLB"}}) {
    MemoryBackend backend;
    // Assigned in place because con_ keeps referring to backend_; this also clears the program
    // recorded by the case before.
    backend_ = backend;
    written_.reset();
    backend_.press({c.key});
    run();
    EXPECT_EQ(written_, c.contents) << c.key;
    EXPECT_EQ(backend_.started, c.program) << c.key;
    EXPECT_EQ(row(12).substr(19, 26), "One moment, please ... ...");
  }
}

TEST_F(LobbyTest, OtherKeysClick) {
  char unused = 'A';  // the first letter no section has
  while (drill::findSectionEdition(unused)) ++unused;
  backend_.press({std::string(1, unused), "1", "Enter", "Left", "Space"});
  run();
  EXPECT_EQ(backend_.tones.size(), 5u);
  EXPECT_EQ(backend_.tones[0], (MemoryBackend::Tone{100, 0.2}));
  EXPECT_FALSE(written_);
  EXPECT_FALSE(backend_.started);
}

TEST_F(LobbyTest, EscapeAsksBeforeLeaving) {
  backend_.press({"Escape"}).then([this] {
    EXPECT_EQ(row(23), std::string(80, '\xc4'));
    EXPECT_EQ(row(24).substr(15, 27), "Leave the drills [Y/N]?  N ");
    EXPECT_TRUE(con_.screen().cursorVisible);  // shown where Y or N is typed
  });
  backend_.press({"Escape", "n"}).then([this] {
    EXPECT_EQ(row(23), std::string(80, ' '));
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_FALSE(con_.screen().cursorVisible);
  });
  backend_.press({"Escape", "Enter", "Escape", "y"});
  run();
  EXPECT_TRUE(left_);
  EXPECT_EQ(backend_.tones.size(), 1u);  // the Escape at the question
  EXPECT_FALSE(written_);
}

TEST_F(LobbyTest, UnwritableSwitchIsReported) {
  writeError_ = "Permission denied";
  backend_.press({"C"});
  run();
  EXPECT_EQ(backend_.failure, "LOBBY: SWITCH: cannot write: Permission denied");
  EXPECT_FALSE(backend_.started);
}

TEST_F(LobbyTest, SectionWithMissingFilesIsNotStarted) {
  absent_ = {"SK2B12", "MESS2B7", "VRB2A1"};  // VRB2A1 belongs to another section
  backend_.press({"d"});
  run();
  EXPECT_EQ(backend_.failure,
            "LOBBY: /play: cannot start Reading Comprehension: missing SK2B12, MESS2B7. Start the "
            "drills with drill, or with LOBBY in a folder of content files.");
  EXPECT_FALSE(written_);
  EXPECT_FALSE(backend_.started);
}

TEST_F(LobbyTest, AVisitorOfTheWebIsToldNoServerPath) {
  visitor_ = true;
  absent_ = {"SK2B12", "MESS2B7"};
  backend_.press({"d"});
  run();
  EXPECT_EQ(backend_.failure.value_or(""),
            "LOBBY: the courseware: cannot start Reading Comprehension: missing SK2B12, MESS2B7. "
            "Please tell whoever runs this server.");
  absent_ = {"VRB2A9", "VRB2A18", "MESS2B10", "MESS2B7"};
  backend_.failure.reset();
  run();
  EXPECT_EQ(backend_.failure.value_or(""),
            "LOBBY: the courseware: has the content files of no section of the drills. Please "
            "tell whoever runs this server.");
}

TEST_F(LobbyTest, FolderWithNoCompleteSectionIsRefusedBeforeTheMenu) {
  // One file short of every section: each lacks the last of its files (its
  // message file, where it has one).
  for (const drill::Edition* edition : drill::editions()) {
    for (int section = 0; section < 2; ++section) {
      absent_.insert(edition->sectionFiles(edition->sectionLetter(section)).back());
    }
  }
  ASSERT_TRUE(absent_.contains("MESS2A6") && absent_.contains("MESS2B7"));
  backend_.press({"a"});
  run();
  EXPECT_EQ(backend_.failure,
            "LOBBY: /play: holds the content files of no section of the drills. Start the drills "
            "with drill, or with LOBBY in a folder of content files.");
  EXPECT_EQ(row(1).find("Main Menu"), std::string::npos);
  EXPECT_FALSE(written_);

  absent_.erase("MESS2B7");  // one whole section (D) is enough for the menu
  backend_.failure.reset();
  run();  // the menu is shown, and the choice of an incomplete section refused
  EXPECT_NE(row(1).find("Main Menu"), std::string::npos);
  EXPECT_EQ(backend_.failure.value_or("").rfind("LOBBY: /play: cannot start Vocabulary", 0), 0u);
}

}  // namespace
}  // namespace lobby
