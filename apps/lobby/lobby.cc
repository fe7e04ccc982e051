#include "apps/lobby/lobby.h"

#include <string_view>
#include <vector>

#include "console/keys.h"
#include "content/edition.h"
#include "input/quit.h"

namespace lobby {
namespace {

constexpr int kBrown = 6;
constexpr int kBlack = 0;
constexpr int kLightCyan = 11;

struct Section {
  char letter;
  std::string_view label;
  const drill::Edition* edition;
};

// The two sections of each drill program, in the editions' order.
const std::vector<Section>& sections() {
  static const std::vector<Section> list = [] {
    std::vector<Section> all;
    for (const drill::Edition* edition : drill::editions()) {
      all.push_back({edition->firstSection[0], edition->sectionNames[0], edition});
      all.push_back({edition->secondMenu[0], edition->sectionNames[1], edition});
    }
    return all;
  }();
  return list;
}

const Section* findSection(char letter) {
  for (const Section& section : sections()) {
    if (section.letter == letter) return &section;
  }
  return nullptr;
}

constexpr int kFirstItemRow = 4;
constexpr int kItemColumn = 25;

void normal(console::Console& con) {
  con.setColours(kBrown, kBlack);
}

void drawMenu(console::Console& con) {
  normal(con);
  con.clearScreen();
  con.hideCursor();
  con.locate(1, 20);
  con.setColours(kBlack, kLightCyan);
  con.print(" Verbal Skill Building: Main Menu ", false);
  normal(con);
  int row = kFirstItemRow;
  for (const Section& section : sections()) {
    con.locate(row, kItemColumn);
    con.print(std::string("[") + section.letter + "]   " + std::string(section.label), true);
    row += 2;
  }
  con.locate(row, kItemColumn);
  con.print("[Esc] Leave the drills", true);
}

void clearBottomRows(console::Console& con) {
  normal(con);
  con.locate(23, 1);
  con.print(std::string(80, ' '), true);
  con.print(std::string(80, ' '), false);
}

void click(console::Console& con) {
  con.tone(drill::kClickHz, drill::kClickTicks);
}

// Asks whether to leave; true for Y (either case), false for N or Enter.
bool confirmLeave(console::Console& con) {
  con.setColours(kLightCyan, kBlack);
  con.locate(23, 1);
  con.print(std::string(80, '\xc4'), true);
  con.locate(24, 16);
  con.print("Leave the drills [Y/N]? ", false);
  con.setColours(kBlack, kLightCyan);
  con.print(" N ", false);
  normal(con);
  con.showCursor();
  for (;;) {
    console::keys::Answer answer = console::keys::yesNo(con.readKey());
    if (answer != console::keys::Answer::neither) {
      con.hideCursor();
      return answer == console::keys::Answer::yes;
    }
    click(con);
  }
}

constexpr const char* kHowToStart =
    "Start the drills with drill, or with LOBBY in a folder of content files.";

// The section's content files that `folder` lacks, comma-separated.
std::string missingFiles(const Section& section, const Folder& folder) {
  std::string missing;
  for (const std::string& name : sectionFiles(section.letter)) {
    if (!folder.holds(name)) missing += (missing.empty() ? "" : ", ") + name;
  }
  return missing;
}

constexpr const char* kTellTheServer = "Please tell whoever runs this server.";

// What a report names as the place of the files, and the advice after it.
std::string place(const Folder& folder) {
  return folder.visitor ? "the courseware" : folder.path;
}
std::string advice(const Folder& folder) {
  return folder.visitor ? kTellTheServer : kHowToStart;
}

// Ends the program when the drill would not find all of the section's files.
void checkFolder(console::Console& con, const Section& section, const Folder& folder) {
  std::string missing = missingFiles(section, folder);
  if (missing.empty()) return;
  con.fail(place(folder), "cannot start " + std::string(section.label) + ": missing " + missing +
                              ". " + advice(folder));
}

// Ends the program before the menu is shown when no section could be started.
void checkAnySection(console::Console& con, const Folder& folder) {
  for (const Section& section : sections()) {
    if (missingFiles(section, folder).empty()) return;
  }
  con.fail(place(folder), std::string(folder.visitor ? "has" : "holds") +
                              " the content files of no section of the drills. " + advice(folder));
}

[[noreturn]] void start(console::Console& con, const Section& section, const Folder& folder,
                        const SwitchWriter& writeSwitch) {
  checkFolder(con, section, folder);
  std::string error;
  if (!writeSwitch(std::string(1, section.letter) + "\r\n", error)) {
    con.fail("SWITCH", "cannot write: " + error);
  }
  normal(con);
  con.clearScreen();
  con.locate(12, 20);
  con.print("One moment, please ... ...", true);
  con.startProgram(std::string(section.edition->program));
}

}  // namespace

std::vector<std::string> sectionFiles(char letter) {
  const Section* section = findSection(letter);
  if (!section) return {};
  const drill::Edition& edition = *section->edition;
  std::string letterText(1, letter);
  const drill::MenuInfo& menu = edition.menus[letterText == edition.secondMenu ? 1 : 0];
  std::vector<std::string> files;
  for (int item = 1; item <= menu.items; ++item) {
    files.push_back(edition.questionFileName(menu.groupBase + item));
  }
  if (int message = edition.messageFor(letterText)) {
    files.push_back(edition.messageFileName(message));
  }
  return files;
}

void runLobby(console::Console& con, const Folder& folder, const SwitchWriter& writeSwitch) {
  checkAnySection(con, folder);
  drawMenu(con);
  for (;;) {
    std::string key = con.readKey();
    if (key == "\x1b") {
      if (confirmLeave(con)) break;
      clearBottomRows(con);
      continue;
    }
    char letter = key.size() == 1 ? key[0] : '\0';
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    const Section* chosen = findSection(letter);
    if (!chosen) {
      click(con);
      continue;
    }
    start(con, *chosen, folder, writeSwitch);
  }
}

}  // namespace lobby
