#include "console/terminal/cell_tables.h"

#include <gtest/gtest.h>

namespace console::terminal {
namespace {

TEST(CellTables, LineCharactersOfTheDrawnCodes) {
  struct Row {
    int code;
    LineChar line;
  };
  const Row rows[] = {
      {196, LineChar::horizontal}, {205, LineChar::horizontal}, {217, LineChar::lowerRightCorner},
      {17, LineChar::leftArrow},   {27, LineChar::leftArrow},   {174, LineChar::leftArrow},
      {24, LineChar::upArrow},     {26, LineChar::rightArrow},  {65, LineChar::none},
      {0, LineChar::none},         {179, LineChar::none},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(lineCharOf(static_cast<std::uint8_t>(row.code)), row.line) << row.code;
  }
}

TEST(CellTables, PairsAreNumberedOnceInOrderWithinTheLimit) {
  PairTable pairs(4);
  pairs.useDefault(87, 16);
  struct Ask {
    int fg, bg;
    short number;
    bool isNew;
  };
  const Ask asks[] = {
      {87, 16, 0, false},                       // the default colours need no pair of their own
      {130, 16, 1, true},                       // the first pair asked for is pair 1
      {16, 87, 2, true},  {130, 16, 1, false},  // asked again: the same pair, already set up
      {231, 16, 3, true}, {9, 9, 0, false},     // no pair left: the default pair
  };
  for (const Ask& ask : asks) {
    PairTable::Found found = pairs.pairFor(ask.fg, ask.bg);
    EXPECT_EQ(found.number, ask.number) << ask.fg << " on " << ask.bg;
    EXPECT_EQ(found.isNew, ask.isNew) << ask.fg << " on " << ask.bg;
  }
}

}  // namespace
}  // namespace console::terminal
