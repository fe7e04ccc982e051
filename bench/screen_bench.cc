// The cost of a question screen: the engine drawing a full question into the
// screen model on a memory console, and the terminal back end's diff step
// (the cell runs a present hands to the curses library) for a full paint and
// for one clock tick. The curses library's own output step needs a terminal and
// is measured by the terminal probe instead.
#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "console/terminal/screen_diff.h"
#include "content/edition_list.h"
#include "content/question_file.h"
#include "content/tables.h"
#include "driver/startup.h"
#include "input/timer_bar.h"
#include "screen/frame.h"
#include "screen/text_render.h"
#include "state/state.h"
#include "console/memory/memory_backend.h"

namespace {

std::string field(int q, int f) {
  if (f == 1) return "Question " + std::to_string(q) + std::string(150, 's');
  if (f <= 6) return "(" + std::string(1, char('A' + f - 2)) + ") " + std::string(60, 'c');
  return std::string(200, 'x');
}

// Program state as the group run leaves it before it draws question 1 of
// group 1 of the Analogy section.
struct QuestionScreen {
  console::MemoryBackend backend;
  console::Console console{backend, "DRILLB"};

  QuestionScreen() {
    std::string file;
    for (int q = 1; q <= 18; ++q) {
      for (int f = 1; f <= 12; ++f) file += '"' + field(q, f) + "\"\r\n";
    }
    backend.create("SWITCH", "C\r\n");
    backend.create("SK2B1", file);
    drill::state = drill::State{};
    drill::install(drill::drillbEdition(), console);
    drill::startUp();
    drill::state.groupNumber = 1;
    drill::fillGroupAnswers();
    drill::state.questionNumber = 1;
    drill::refreshQuestionSettings();
    drill::loadQuestionFile();
  }

  void draw() {
    drill::drawQuestionHeader();
    drill::drawQuestionLabel();
    drill::drawQuestion();
    drill::drawTimerBar();
  }
};

void BM_DrawQuestionScreen(benchmark::State& state) {
  QuestionScreen screen;
  for (auto _ : state) {
    screen.draw();
    benchmark::DoNotOptimize(screen.console.screen().cells.data());
  }
}
BENCHMARK(BM_DrawQuestionScreen);

void BM_DiffFullPaint(benchmark::State& state) {
  QuestionScreen screen;
  screen.draw();
  const console::Screen& wanted = screen.console.screen();
  for (auto _ : state) {
    auto runs = console::terminal::changedRuns(nullptr, wanted, 25);
    benchmark::DoNotOptimize(runs.data());
  }
}
BENCHMARK(BM_DiffFullPaint);

void BM_DiffClockTick(benchmark::State& state) {
  QuestionScreen screen;
  screen.draw();
  console::Screen shown = screen.console.screen();
  screen.backend.setClock(10 * 3600 + 1);
  drill::state.timerStopped = 0;
  drill::updateTimerDisplay();
  const console::Screen& wanted = screen.console.screen();
  for (auto _ : state) {
    auto runs = console::terminal::changedRuns(&shown, wanted, 25);
    benchmark::DoNotOptimize(runs.data());
  }
}
BENCHMARK(BM_DiffClockTick);

}  // namespace
