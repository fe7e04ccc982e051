// The console's own logic over the back end: where printing puts text and the
// cursor at the row ends, locate and clear, the number forms, the time of day,
// and the error reports of the single file channel.
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/memory/memory_backend.h"

namespace console {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  // Fills every row with its own letter so that a scroll or a stray write shows.
  void fillRows() {
    con.setColours(6, 0);
    for (int r = 1; r <= Screen::kRows; ++r) {
      con.locate(r, 1);
      con.print(std::string(Screen::kCols, static_cast<char>('a' + r - 1)), false);
    }
  }

  MemoryBackend backend;
  Console con{backend, "DRILLB"};
};

TEST_F(ConsoleTest, PrintAtTheRowEnds) {
  struct Case {
    int row, col;
    std::string text;
    bool lineEnd;
    int written;  // cells written from (row, col)
    int cursorRow, cursorCol;
  };
  const std::vector<Case> cases = {
      {1, 71, "0123456789", true, 10, 2, 1},    // ends in column 80: down one row only
      {1, 71, "0123456789", false, 10, 1, 81},  // just past column 80, no wrap
      {1, 75, "0123456789", false, 6, 1, 81},   // cut at column 80
      {1, 75, "0123456789", true, 6, 2, 1},     // cut, then one line end
      {5, 10, "abc", true, 3, 6, 1},
      {5, 10, "", false, 0, 5, 10},
      {24, 71, "0123456789", false, 10, 24, 81},  // row 24 filled: no scroll
      {24, 71, "0123456789", true, 10, 25, 1},
      {25, 71, "0123456789", true, 10, 25, 1},  // row 25 never scrolls
      {25, 79, "0123456789", false, 2, 25, 81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" at " + std::to_string(c.row) + "," + std::to_string(c.col) +
                 (c.lineEnd ? " with line end" : ""));
    fillRows();
    Screen expected = con.screen();
    con.setColours(0, 11);
    con.locate(c.row, c.col);
    con.print(c.text, c.lineEnd);
    for (int i = 0; i < c.written; ++i) {
      expected.at(c.row, c.col + i) = Cell{static_cast<std::uint8_t>(c.text[i]), 0, 11};
    }
    EXPECT_TRUE(con.screen().cells == expected.cells);
    EXPECT_EQ(con.screen().cursorRow, c.cursorRow);
    EXPECT_EQ(con.screen().cursorCol, c.cursorCol);
  }
}

TEST_F(ConsoleTest, LocateWithZeroKeepsThatCoordinate) {
  con.locate(5, 10);
  con.locate(0, 20);
  EXPECT_EQ(con.screen().cursorRow, 5);
  EXPECT_EQ(con.screen().cursorCol, 20);
  con.locate(7, 0);
  EXPECT_EQ(con.screen().cursorRow, 7);
  EXPECT_EQ(con.screen().cursorCol, 20);
  con.print("x", false);
  EXPECT_EQ(con.screen().at(7, 20).code, 'x');
}

TEST_F(ConsoleTest, ClearUsesTheColoursInEffectAndHomesTheCursor) {
  fillRows();
  con.locate(12, 40);
  con.setColours(0, 11);
  con.clearScreen();
  for (const Cell& cell : con.screen().cells) ASSERT_EQ(cell, (Cell{' ', 0, 11}));
  EXPECT_EQ(con.screen().cursorRow, 1);
  EXPECT_EQ(con.screen().cursorCol, 1);
  con.setColours(6, 0);
  con.print("Q", false);
  EXPECT_EQ(con.screen().at(1, 1), (Cell{'Q', 6, 0}));
}

TEST(NumberForms, NumberText) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, " 0"}, {7, " 7"}, {12, " 12"}, {100, " 100"}, {-3, "-3"}, {-40, "-40"}, {86399, " 86399"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

TEST_F(ConsoleTest, PrintNumberAddsOneTrailingBlank) {
  fillRows();
  con.locate(3, 1);
  con.printNumber(12);
  con.printNumber(-5);
  EXPECT_EQ(con.screen().rowText(3).substr(0, 9), " 12 -5 cc");
}

TEST(NumberForms, TextToNumber) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"5", 5},     {"  12", 12},   {"12abc", 12}, {"2 ", 2}, {"-3", -3},   {"+4", 4},
      {"1.5", 1.5}, {" 2.9x", 2.9}, {".5", 0.5},   {"0", 0},  {"007", 7},   {"", 0},
      {"abc", 0},   {"  ", 0},      {"x5", 0},     {"-", 0},  {"\"3\"", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(textToNumber(text), value) << text;
}

TEST_F(ConsoleTest, TimeOfDay) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "00:00:00"},        {10 * 3600 + 5 * 60 + 7.9, "10:05:07"}, {13 * 3600, "13:00:00"},
      {86399.99, "23:59:59"}, {9 * 3600 + 59 * 60 + 59, "09:59:59"},
  };
  for (const auto& [seconds, text] : cases) {
    backend.setClock(seconds);
    EXPECT_EQ(con.timeOfDay(), text) << seconds;
  }
}

// Each misuse of the file channel ends the program through the back end with
// one report naming the program, the file and the reason.
TEST_F(ConsoleTest, FileChannelErrorsEndTheProgramWithAReport) {
  backend.create("SK2B1", "one,two\r\n");
  backend.create("SWITCH", "C\r\n");
  struct Case {
    const char* what;
    std::function<void()> misuse;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"missing file", [&] { con.open("SK2B9"); },
       "DRILLB: SK2B9: cannot open: No such file or directory"},
      {"second open",
       [&] {
         con.open("SK2B1");
         con.open("SWITCH");
       },
       "DRILLB: SWITCH: opened while SK2B1 is still open"},
      {"field past the end",
       [&] {
         con.open("SK2B1");
         EXPECT_EQ(con.readField(), "one");
         EXPECT_EQ(con.readField(), "two");
         EXPECT_TRUE(con.endOfFile());
         con.readField();
       },
       "DRILLB: SK2B1: the file ends before all its fields are read"},
      {"line past the end",
       [&] {
         con.open("SK2B1");
         EXPECT_EQ(con.readLine(), "one,two");
         con.readLine();
       },
       "DRILLB: SK2B1: the file is empty: no line to read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backend.failure.reset();
    EXPECT_THROW(c.misuse(), MemoryBackend::Failed);
    EXPECT_EQ(backend.failure.value_or(""), c.report);
    // The channel is free again: the next open works.
    con.open("SWITCH");
    EXPECT_EQ(con.readField(), "C");
    con.close();
  }
}

TEST_F(ConsoleTest, CloseFreesTheChannel) {
  backend.create("SWITCH", "C\r\n");
  backend.create("SK2B1", "x\r\n");
  con.open("SWITCH");
  con.close();
  con.open("SK2B1");
  EXPECT_EQ(con.readField(), "x");
  con.close();
  EXPECT_EQ(backend.opened, (std::vector<std::string>{"SWITCH", "SK2B1"}));
  EXPECT_FALSE(backend.failure.has_value());
}

}  // namespace
}  // namespace console
