// Fuzzes reading and showing a message file. The input is the file; its first
// byte also picks the program (bit 0) and the section (bit 1), and so the
// message number. A fixed script of keys turns the pages, with one Escape
// declined on the way. The pages are shown, or the program stops with a report
// that names the file, or the script runs out on a page; nothing is ever drawn
// outside rows 1 to 24.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/memory/memory_backend.h"
#include "content/edition_list.h"
#include "content/message_file.h"
#include "content/tables.h"
#include "driver/group_run.h"
#include "driver/startup.h"
#include "state/state.h"

namespace {

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "message_file_fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the edition from the list and one of its sections.
  const std::size_t editions = drill::editions().size();
  const drill::Edition& edition = *drill::editions()[data[0] % editions];
  const bool first = (data[0] / editions) % 2 == 0;
  const std::string letter =
      first ? std::string(edition.firstSection) : std::string(edition.secondMenu);
  const int message = edition.messageFor(letter);
  const std::string name = edition.messageFileName(message);

  console::MemoryBackend backend;
  console::Console console(backend, std::string(edition.program));
  drill::install(edition, console);
  backend.create("SWITCH", letter + "\r\n");
  backend.create(name, std::string(reinterpret_cast<const char*>(data), size));
  backend.press({"Space", "Escape", "N", "Enter", "x", "Space", "Space", "Space"});

  try {
    drill::startUp();
    drill::state.groupNumber = first ? 1 : 10;
    drill::fillGroupAnswers();
    drill::state.questionNumber = 1;
    drill::state.messageBefore[1] = message;
    drill::showMessage();
    if (drill::state.messageBefore[1] != 0) broken("the message is still armed after showing");
  } catch (const console::MemoryBackend::Failed& failed) {
    std::string expected = std::string(edition.program) + ": " + name + ": ";
    if (failed.report.rfind(expected, 0) != 0) broken("report without the file: " + failed.report);
  } catch (const console::MemoryBackend::ScriptEnded&) {
  }
  for (int col = 1; col <= console::Screen::kCols; ++col) {
    if (console.screen().at(console::Screen::kRows, col).code != ' ') broken("drawn on row 25");
  }
  return 0;
}
