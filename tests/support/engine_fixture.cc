/*
 * Runs the engine against a scripted memory console and turns what it drew into values a test can
 * compare. use() installs a fresh console and state, startWith() or enterGroup() brings the
 * program to a starting point, and run() translates the exceptions that stop the engine into an
 * End value. The readers work on the current console's screen, with rows and columns counted from
 * 1.
 */
#include "tests/support/engine_fixture.h"

#include "content/tables.h"
#include "driver/startup.h"

namespace drill::testing {

void EngineTest::use(const Edition& edition) {
  // Assigned in place, so references from keys() and backend() stay valid, but files, script and
  // logs set up earlier are gone. The console is built afterwards on this same object.
  backend_ = console::MemoryBackend{};
  console_ = std::make_unique<console::Console>(backend_, std::string(edition.program));
  install(edition, *console_);
}

void EngineTest::startWith(const std::string& switchText) {
  backend_.create("SWITCH", switchText);
  ASSERT_EQ(run([] { startUp(); }), End::returned) << backend_.failure.value_or("");
}

void EngineTest::enterGroup(const std::string& letter, int group) {
  startWith(letter + "\r\n");
  state.groupNumber = group;
  fillGroupAnswers();
}

End EngineTest::run(const std::function<void()>& body) {
  try {
    body();
    return End::returned;
  } catch (const console::MemoryBackend::ScriptEnded&) {
    return End::scriptEnded;
  } catch (const console::MemoryBackend::ProgramStarted&) {
    return End::programStarted;
  } catch (const console::MemoryBackend::Failed&) {
    return End::failed;
  }
}

End EngineTest::runProgram() {
  return run([] { runDrill(); });
}

std::string EngineTest::row(int r) const {
  return screen().rowText(r);
}

std::string EngineTest::text(int r, int c, int len) const {
  return row(r).substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(len));
}

bool EngineTest::pairAt(int r, int c, int len, Pair pair) const {
  for (int col = c; col < c + len; ++col) {
    const console::Cell& cell = screen().at(r, col);
    if (cell.fg != pair.fg || cell.bg != pair.bg) return false;
  }
  return true;
}

std::string EngineTest::snapshot() const {
  std::string out;
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    std::string line = row(r);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is erased
    // and then skipped.
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) continue;
    char number[8];
    std::snprintf(number, sizeof number, "%02d|", r);
    out += number + line + "\n";
  }
  return out;
}

std::string EngineTest::colours(int r) const {
  std::string out;
  for (int c = 1; c <= console::Screen::kCols; ++c) {
    const console::Cell& cell = screen().at(r, c);
    // Stays '?' when the cell matches none of the three pairs.
    char mark = '?';
    if (cell.fg == kNormal.fg && cell.bg == kNormal.bg) mark = cell.code == ' ' ? ' ' : 'n';
    if (cell.fg == kBar.fg && cell.bg == kBar.bg) mark = 'b';
    if (cell.fg == kHighlight.fg && cell.bg == kHighlight.bg) mark = 'h';
    out.push_back(mark);
  }
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string EngineTest::questionFile(int count,
                                     const std::function<std::string(int q, int f)>& fieldText) {
  std::string out;
  for (int q = 1; q <= count; ++q) {
    for (int f = 1; f <= 12; ++f) out += "\"" + fieldText(q, f) + "\"\r\n";
  }
  return out;
}

std::string EngineTest::plainField(int q, int f) {
  std::string n = std::to_string(q);
  if (f == 1) return "S" + n;
  // Field 2 of question 3 gives "(A) 3a" and field 6 gives "(E) 3e"; below, field 8 gives "X3a".
  if (f <= 6) return std::string("(") + char('A' + f - 2) + ") " + n + char('a' + f - 2);
  if (f == 7) return "H" + n;
  return "X" + n + char('a' + f - 8);
}

}  // namespace drill::testing
