/*
 * Runs the menu from which one of the drill programs is started. runLobby first makes sure that at
 * least one section has its files, then draws the menu and reads keys until the user leaves or
 * picks a section. A pick goes to start, which checks that section's files, writes its letter to
 * the hand-off file and gives way to the drill; it ends the program whether it succeeds or fails.
 * Menu, key lookup, file checks and help text all read the one list from sections(), so they
 * cannot disagree.
 */
#include "apps/lobby/lobby.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "content/edition_list.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/layout.h"

namespace lobby {
namespace {

namespace L = drill::layout;

// Owns nothing: the label views text and the pointer refers to an edition held elsewhere, so both
// must outlive the static list below.
struct Section {
  char letter;
  std::string_view label;
  const drill::Edition* edition;
};

// The two sections of each drill program, in the editions' order.
const std::vector<Section>& sections() {
  // Built on the first call and kept unchanged, so the pointers findSection hands out stay good
  // for the whole run.
  static const std::vector<Section> list = [] {
    std::vector<Section> all;
    for (const drill::Edition* edition : drill::editions()) {
      for (int section = 0; section < 2; ++section) {
        all.push_back({edition->sectionLetter(section),
                       edition->sectionNames[static_cast<std::size_t>(section)], edition});
      }
    }
    return all;
  }();
  return list;
}

// Matches the letter exactly, so the caller folds case first; null when no section has it.
const Section* findSection(char letter) {
  for (const Section& section : sections()) {
    if (section.letter == letter) return &section;
  }
  return nullptr;
}

// The menu, drawn as the drills draw their group menus.
void drawMenu(console::Console& con) {
  drill::setNormalPair(con);
  con.clearScreen();
  con.hideCursor();
  con.locate(L::kTitleRow, L::kMenuTitleColumn);
  drill::printInBarPair(con, " Verbal Skill Building: Main Menu ");
  int row = L::kMenuFirstRow;
  for (const Section& section : sections()) {
    con.locate(row, L::kMenuColumn);
    con.print(std::string("[") + section.letter + "]   " + std::string(section.label), true);
    // Items stand two rows apart: four sections from row 4 take rows 4, 6, 8 and 10, and Escape
    // gets row 12. One more edition moves it down four rows, and it must stay above the rule.
    row += 2;
  }
  con.locate(row, L::kMenuColumn);
  con.print("[Esc] Leave the drills", true);
}

// Asks whether to leave; true for Y (either case), false for N or Enter.
bool confirmLeave(console::Console& con) {
  // Draws over the bottom rows only, leaving the menu standing; after a no, the caller wipes them.
  drill::drawRule(con);
  con.locate(L::kPromptRow, L::kPromptColumn);
  con.print("Leave the drills [Y/N]? ", false);
  drill::printLetterField(con, "N");
  con.showCursor();
  for (;;) {
    console::keys::Answer answer = console::keys::yesNo(con.readKey());
    if (answer != console::keys::Answer::neither) {
      con.hideCursor();
      return answer == console::keys::Answer::yes;
    }
    // Any other key, a second Escape included, clicks and leaves the question open.
    con.click();
  }
}

constexpr const char* kHowToStart =
    "Start the drills with drill, or with LOBBY in a folder of content files.";

// The section's content files that `folder` lacks, comma-separated.
std::string missingFiles(const Section& section, const Folder& folder) {
  std::string missing;
  for (const std::string& name : section.edition->sectionFiles(section.letter)) {
    // The separator goes before every name but the first, as in "SK2B12, MESS2B7". An empty result
    // means the section is complete.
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
    // One complete section is enough; the others are still listed and are refused only when
    // chosen.
    if (missingFiles(section, folder).empty()) return;
  }
  con.fail(place(folder), std::string(folder.visitor ? "has" : "holds") +
                              " the content files of no section of the drills. " + advice(folder));
}

[[noreturn]] void start(console::Console& con, const Section& section, const Folder& folder,
                        const SwitchWriter& writeSwitch) {
  // Comes before the write, so a refused section leaves the hand-off file as it was.
  checkFolder(con, section, folder);
  std::string error;
  if (!writeSwitch(std::string(1, section.letter) + "\r\n", error)) {
    con.fail("SWITCH", "cannot write: " + error);
  }
  drill::setNormalPair(con);
  drill::showWaitMessage(con);
  con.startProgram(std::string(section.edition->program));
}

}  // namespace

std::string helpText() {
  std::string text =
      "usage: LOBBY [--help | --version]\n\n"
      "The menu of the verbal drills: choose a section and LOBBY starts the drill\n"
      "that serves it, which comes back to this menu when you quit:\n";
  std::size_t width = 0;
  for (const Section& section : sections()) width = std::max(width, section.label.size());
  for (const Section& section : sections()) {
    // Pads labels to the longest plus two: "Vocabulary" (10) beside "Reading Comprehension" (21)
    // gets 13 spaces.
    text += std::string("  ") + section.letter + "  " + std::string(section.label) +
            std::string(width - section.label.size() + 2, ' ') +
            std::string(section.edition->program) + "\n";
  }
  return text +
         "LOBBY and the drills work in the current folder: it must hold the content\n"
         "files, and LOBBY leaves the chosen section in the file SWITCH there.\n\n"
         "Most people start the drills with `drill`, which runs LOBBY in a folder of\n"
         "their own linked to the installed content files. See drill(1).\n";
}

void runLobby(console::Console& con, const Folder& folder, const SwitchWriter& writeSwitch) {
  checkAnySection(con, folder);
  drawMenu(con);
  for (;;) {
    std::string key = con.readKey();
    if (key == "\x1b") {
      if (confirmLeave(con)) break;
      drill::setNormalPair(con);
      drill::clearBottomRows(con);
      continue;
    }
    // An extended key is two characters, code 0 and a scan code; it becomes '\0' here so that its
    // scan code is not taken for a letter.
    char letter = key.size() == 1 ? key[0] : '\0';
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    const Section* chosen = findSection(letter);
    if (!chosen) {
      con.click();
      continue;
    }
    start(con, *chosen, folder, writeSwitch);
  }
}

}  // namespace lobby
