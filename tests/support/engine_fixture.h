// The fixture the engine tests share: a fresh program state on a memory
// console, helpers to run the engine until its script of keys runs out (or it
// starts a program, or fails), and readers of the screen by row, cell and
// colour pair.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "content/edition_list.h"
#include "state/state.h"
#include "console/memory/memory_backend.h"

namespace drill::testing {

// How a run of the engine ended.
enum class End { returned, scriptEnded, programStarted, failed };

// Colour pairs as the tests name them.
struct Pair {
  int fg;
  int bg;
};
inline constexpr Pair kNormal{6, 0};
inline constexpr Pair kBar{0, 11};
inline constexpr Pair kHighlight{11, 0};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { use(drillbEdition()); }

  // Installs `edition` on a fresh memory console with fresh state.
  void use(const Edition& edition);
  // Writes SWITCH and runs start-up (fatal errors fail the test).
  void startWith(const std::string& switchText);
  // Sets up a group run as the menu would: start-up for `letter`, then
  // groupNumber and the group's answers.
  void enterGroup(const std::string& letter, int group);

  // Runs `body` until it returns or the engine stops.
  End run(const std::function<void()>& body);
  // Runs the whole program from start-up.
  End runProgram();

  // --- screen ---
  const console::Screen& screen() const { return console_->screen(); }
  std::string row(int r) const;                   // 80 characters
  std::string text(int r, int c, int len) const;  // len characters from column c
  // True when cells c to c+len-1 of row r all show `pair`.
  bool pairAt(int r, int c, int len, Pair pair) const;
  // Rows as "NN|text" (trailing blanks trimmed), blank rows left out.
  std::string snapshot() const;
  // Colour classes per cell: n normal, b bar, h highlight, ? other; a blank in
  // the normal pair shows as a blank; trailing blanks trimmed.
  std::string colours(int r) const;

  // A question file of `count` questions whose field f of question q is
  // fieldText(q, f), written one quoted field per line.
  static std::string questionFile(int count,
                                  const std::function<std::string(int q, int f)>& fieldText);
  // The default texts: "Sq" stem, "(A) q a" choices, "Hq" hint, "Xq a" explanations.
  static std::string plainField(int q, int f);

  console::MemoryBackend& keys() { return backend_; }
  console::MemoryBackend& backend() { return backend_; }
  console::Console& con() { return *console_; }

 private:
  console::MemoryBackend backend_;
  std::unique_ptr<console::Console> console_;
};

}  // namespace drill::testing
