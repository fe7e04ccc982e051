#include "tools/drillkit/preview.h"

#include <algorithm>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/memory/memory_backend.h"
#include "driver/startup.h"
#include "state/sizes.h"

namespace drillkit {
namespace {

// The memory console, keeping the screen as it stood at every key poll: what
// the user sees while the program waits for the key the script gives next.
class RecordingBackend : public console::MemoryBackend {
 public:
  struct Poll {
    console::Screen screen;
    std::size_t filesOpened;  // how many opens had been made by then
  };

  void present(const console::Screen& screen) override {
    MemoryBackend::present(screen);
    shown_ = screen;
  }
  std::string pollKey(double wakeAt) override {
    polls_.push_back({shown_, opened.size()});
    return MemoryBackend::pollKey(wakeAt);
  }

  const std::vector<Poll>& recorded() const { return polls_; }
  bool openedBefore(const Poll& poll, const std::string& name) const {
    auto end = opened.begin() + static_cast<std::ptrdiff_t>(poll.filesOpened);
    return std::find(opened.begin(), end, name) != end;
  }

 private:
  console::Screen shown_;
  std::vector<Poll> polls_;
};

// The section letter that SWITCH holds and the menu key that chooses `group`.
struct Route {
  std::string section;
  std::string menuKey;
};

Route routeTo(const drill::Edition& edition, int group) {
  for (std::size_t m = 0; m < edition.menus.size(); ++m) {
    const drill::MenuInfo& menu = edition.menus[m];
    int item = group - menu.groupBase;
    if (item >= 1 && item <= menu.items) {
      return {std::string(m == 0 ? edition.firstSection : edition.secondMenu),
              std::string(1, static_cast<char>('A' + item - 1))};
    }
  }
  return {};
}

// A question file of `count` questions whose texts are all empty.
std::string blankQuestions(int count) {
  std::string out;
  for (int f = 0; f < 12 * count; ++f) out += "\"\"\r\n";
  return out;
}

// Runs the program `edition` on `backend` from start-up until the script of
// keys runs out, the program fails or it starts another program.
void runProgram(const drill::Edition& edition, RecordingBackend& backend, Preview& preview) {
  console::Console console(backend, std::string(edition.program));
  try {
    drill::runDrill(edition, console);
  } catch (const console::MemoryBackend::ScriptEnded&) {
  } catch (const console::MemoryBackend::ProgramStarted&) {
  } catch (const console::MemoryBackend::Failed& failed) {
    preview.failure = failed.report;
  }
}

}  // namespace

Preview previewQuestion(const ContentFile& file, const std::string& content, int question,
                        char answer) {
  const drill::Edition& edition = *file.edition;
  Route route = routeTo(edition, file.number);
  RecordingBackend backend;
  backend.create("SWITCH", route.section + "\r\n");
  // The directions before question 1 are not part of a question's preview.
  backend.create(edition.messageFileName(edition.messageFor(route.section)), "0\r\n");
  backend.create(file.name(), content);

  backend.press({route.menuKey});
  if (question > 1) {
    // Pass question 1, then enter the number of the question wanted.
    backend.press({"P"});
    std::string digits = std::to_string(question);
    for (char d : digits) backend.press({std::string_view(&d, 1)});
    if (digits.size() == 1) backend.press({"Enter"});
  }
  // One poll that finds no key: the timer marker and the clock are drawn.
  backend.wait(0);
  // The polls before the question's screen: the menu, (past question 1) the
  // pass, the first digit and the second digit or Enter, and that first poll.
  std::size_t first = question > 1 ? 5 : 2;
  if (answer != 0) backend.press({std::string_view(&answer, 1), "x"});

  Preview preview;
  runProgram(edition, backend, preview);
  const auto& polls = backend.recorded();
  std::string name = "question " + std::to_string(question);
  std::vector<std::string> titles = {name};
  if (answer != 0) {
    titles.push_back(name + ", answer " + std::string(1, answer) + ": the report");
    titles.push_back(name + ", answer " + std::string(1, answer) + ": the feedback");
  }
  for (std::size_t i = 0; i < titles.size() && first + i < polls.size(); ++i) {
    if (!backend.openedBefore(polls[first + i], file.name())) break;
    preview.screens.push_back({titles[i], polls[first + i].screen});
  }
  return preview;
}

Preview previewMessage(const ContentFile& file, const std::string& content) {
  const drill::Edition& edition = *file.edition;
  std::string section;
  for (std::string_view letter : {edition.firstSection, edition.secondMenu}) {
    if (section.empty() && edition.messageFor(letter) == file.number) section = letter;
  }
  int group = 0;
  for (std::size_t m = 0; m < edition.menus.size(); ++m) {
    std::string_view letter = m == 0 ? edition.firstSection : edition.secondMenu;
    if (letter == section) group = edition.menus[m].groupBase + 1;
  }
  const drill::GroupInfo* info = edition.group(group);
  Route route = routeTo(edition, group);
  RecordingBackend backend;
  backend.create("SWITCH", route.section + "\r\n");
  backend.create(file.name(), content);
  std::string questions = edition.questionFileName(group);
  backend.create(questions, blankQuestions(info ? info->count : 0));
  backend.press({route.menuKey});
  for (int page = 0; page <= drill::kPages; ++page) backend.press({"x"});

  Preview preview;
  runProgram(edition, backend, preview);
  std::vector<const console::Screen*> pages;
  for (const RecordingBackend::Poll& poll : backend.recorded()) {
    if (backend.openedBefore(poll, file.name()) && !backend.openedBefore(poll, questions))
      pages.push_back(&poll.screen);
  }
  for (std::size_t p = 0; p < pages.size(); ++p) {
    preview.screens.push_back(
        {"page " + std::to_string(p + 1) + " of " + std::to_string(pages.size()), *pages[p]});
  }
  return preview;
}

std::string screenText(const console::Screen& screen) {
  std::string out;
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    std::string row = screen.rowText(r);
    row.erase(row.find_last_not_of(' ') + 1);
    for (char c : row) out += console::glyphUtf8(static_cast<std::uint8_t>(c));
    out += '\n';
  }
  return out;
}

}  // namespace drillkit
