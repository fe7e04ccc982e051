#include "apps/lobby/lobby.h"

#include <string_view>
#include <vector>

#include "console/keys.h"
#include "content/edition.h"

namespace lobby {
namespace {

constexpr int kBrown = 6;
constexpr int kBlack = 0;
constexpr int kLightCyan = 11;

struct Section {
  char letter;
  std::string_view label;
  std::string_view program;
};

// The two sections of each drill program, in the editions' order.
const std::vector<Section>& sections() {
  static const std::vector<Section> list = [] {
    std::vector<Section> all;
    for (const drill::Edition* edition : drill::editions()) {
      all.push_back({edition->firstSection[0], edition->sectionNames[0], edition->program});
      all.push_back({edition->secondMenu[0], edition->sectionNames[1], edition->program});
    }
    return all;
  }();
  return list;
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
  con.tone(100, 0.2);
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
  for (;;) {
    console::keys::Answer answer = console::keys::yesNo(con.readKey());
    if (answer != console::keys::Answer::neither) return answer == console::keys::Answer::yes;
    click(con);
  }
}

[[noreturn]] void start(console::Console& con, const Section& section,
                        const SwitchWriter& writeSwitch) {
  std::string error;
  if (!writeSwitch(std::string(1, section.letter) + "\r\n", error)) {
    con.fail("SWITCH", "cannot write: " + error);
  }
  normal(con);
  con.clearScreen();
  con.locate(12, 20);
  con.print("One moment, please ... ...", true);
  con.startProgram(std::string(section.program));
}

}  // namespace

void runLobby(console::Console& con, const SwitchWriter& writeSwitch) {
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
    const Section* chosen = nullptr;
    for (const Section& section : sections()) {
      if (section.letter == letter) chosen = &section;
    }
    if (!chosen) {
      click(con);
      continue;
    }
    start(con, *chosen, writeSwitch);
  }
}

}  // namespace lobby
