/*
 * Shows the groups of one section under letters and turns the letter typed into groupNumber,
 * asking again until one fits. The menu is picked by comparing sectionLetter with the edition's
 * second menu, so any other letter gets the first.
 */
#include "driver/group_menu.h"

#include "input/await_key.h"
#include "input/quit.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "state/state.h"

namespace drill {
namespace {

std::string itemLabel(const MenuInfo& menu, int item) {
  const std::string_view fixed = menu.labels[static_cast<std::size_t>(item - 1)];
  if (!fixed.empty()) return std::string(fixed);
  return state.groupName[item + menu.groupBase];
}

}  // namespace

void showGroupMenu() {
  drawMenuHeader();
  state.rightCount = 0;
  state.wrongCount = 0;
  state.takenCount = 0;
  bool second = state.sectionLetter == edition().secondMenu;
  const MenuInfo& menu = edition().menus[second ? 1 : 0];

  for (int item = 1; item <= menu.items; ++item) {
    con().locate(layout::kMenuFirstRow + 2 * (item - 1), layout::kMenuColumn);
    con().print("[" + std::string(1, char(64 + item)) + "]   " + itemLabel(menu, item), true);
  }
  for (;;) {
    con().locate(layout::kMenuFirstRow + 2 * menu.items, layout::kMenuColumn);
    con().print("[Esc] Return to Main Menu", true);
    waitForKey();
    if (state.escapeFlag == 1) {
      clearBottomRows();
      continue;
    }
    int code = static_cast<unsigned char>(state.waitKey[0]);
    // Only lower-case letters on this menu are raised; any other key fails the range test below
    // and clicks.
    if (code >= 'a' && code < 'a' + menu.items) code -= 32;
    if (code < 'A' || code >= 'A' + menu.items) {
      con().click();
      continue;
    }
    // D on a menu with base 9: 68 - 64 + 9 is group 13.
    state.groupNumber = code - 64 + menu.groupBase;
    return;
  }
}

}  // namespace drill
