// Bad and hostile content: control bytes and escape sequences in the texts,
// files of the wrong kind, broken and huge files, odd page counts, and the
// hand-off file in every shape it may come in. Each ends in the texts shown as
// their codes, the behaviour the file format gives, or a report naming the
// file; never a crash, a hang or unbounded memory.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "console/glyphs.h"
#include "console/posix_file.h"
#include "content/message_file.h"
#include "content/question_file.h"
#include "content/tables.h"
#include "driver/group_run.h"
#include "driver/startup.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_folder.h"

namespace drill::testing {
namespace {

// 40 bytes a terminal would act on if they reached it raw: clear screen, set
// title, colour, C1 controls (CSI 0x9B among them), NUL, DEL, CR LF, backspace,
// tab and bytes above 127.
constexpr char kHostileBytes[] =
    "\x1b[2J\x1b]0;owned\x07\x1b[31m\x80\x85\x8d\x9b\x9f"
    "\0\x7f\r\n\x08\t\x0b\x0c\xa0\xfe\xff\x1b\\\x1bP";
const std::string kHostile(kHostileBytes, sizeof kHostileBytes - 1);

// A memory console whose files come from a scratch folder of the real file
// system, through the same opening rules as the programs.
class DiskBackend : public console::MemoryBackend {
 public:
  explicit DiskBackend(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::unique_ptr<console::ByteSource> openFile(const std::string& name,
                                                std::string& error) override {
    opened.push_back(name);
    return console::openPosixFile(dir_ / name, error);
  }

 private:
  std::filesystem::path dir_;
};

class HostileContentTest : public EngineTest {
 protected:
  // The DRILLB question screen of group 13 (five questions) at the answer wait,
  // with `stem` as the stem and `choice` as choice A of question 1.
  console::Screen questionScreen(const std::string& stem, const std::string& choice) {
    use(drillbEdition());
    backend().setClock(9 * 3600);
    backend().create("MESS2B7", "0\r\n");
    backend().create("SK2B13", questionFile(5, [&](int q, int f) {
                       if (q == 1 && f == 1) return stem;
                       if (q == 1 && f == 2) return choice;
                       return plainField(q, f);
                     }));
    enterGroup("D", 13);
    keys().wait(0);
    EXPECT_EQ(run([] { runGroup(); }), End::scriptEnded);
    return screen();
  }

  // The first page of DRILLB's Analogy message with `line` as its first line.
  console::Screen messagePage(const std::string& line) {
    use(drillbEdition());
    enterGroup("C", 1);
    std::string file = "1\r\n\"" + line + "\"\r\n";
    for (int l = 2; l <= 9; ++l) file += "\"\"\r\n";
    backend().create("MESS2B10", file);
    state.questionNumber = 1;
    state.messageBefore[1] = 10;
    EXPECT_EQ(run(showMessage), End::scriptEnded);
    return screen();
  }

  // Runs `body` on a DRILLB console whose files are those of the scratch folder.
  End runOnDisk(const std::function<void()>& body, std::string* report) {
    DiskBackend disk(dir_.path());
    console::Console console(disk, "DRILLB");
    install(drillbEdition(), console);
    fillContentTables();
    End end = End::returned;
    try {
      body();
    } catch (const console::MemoryBackend::Failed& failed) {
      *report = failed.report;
      end = End::failed;
    }
    State kept = state;
    use(drillbEdition());  // the fixture's console again, before `console` goes
    state = kept;
    return end;
  }

  ScratchFolder dir_;
};

// Cells of `got` that differ from `want`, as "row:col" items.
std::string differences(const console::Screen& got, const console::Screen& want) {
  std::string out;
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    for (int c = 1; c <= console::Screen::kCols; ++c) {
      if (!(got.at(r, c) == want.at(r, c)))
        out += std::to_string(r) + ":" + std::to_string(c) + " ";
    }
  }
  return out;
}

TEST_F(HostileContentTest, ControlBytesReachTheScreenAsTheirCodesAndMoveNothing) {
  const std::string plain(kHostile.size(), 'p');
  const int len = static_cast<int>(kHostile.size());

  console::Screen hostile = questionScreen(kHostile, "(A) " + kHostile.substr(0, 36));
  EXPECT_EQ(text(7, 16, len), kHostile);
  EXPECT_EQ(text(8, 16, 40), "(A) " + kHostile.substr(0, 36));
  console::Screen clean = questionScreen(plain, "(A) " + plain.substr(0, 36));
  for (int c = 16; c < 16 + len; ++c) hostile.at(7, c).code = 'p';
  for (int c = 20; c < 56; ++c) hostile.at(8, c).code = 'p';
  EXPECT_EQ(differences(hostile, clean), "") << "only the codes of the texts differ";

  hostile = messagePage(kHostile);
  EXPECT_EQ(text(4, 16, len), kHostile);
  clean = messagePage(plain);
  for (int c = 16; c < 16 + len; ++c) hostile.at(4, c).code = 'p';
  EXPECT_EQ(differences(hostile, clean), "");

  // The terminal shows every code as a glyph, so none goes out as a control.
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = console::glyphOf(static_cast<std::uint8_t>(code));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph <= 0x9F)) << "code " << code;
  }
}

TEST_F(HostileContentTest, FilesOfTheWrongKindAreRefusedWithoutWaiting) {
  std::filesystem::create_directory(dir_ / "SK2B1");
  ASSERT_EQ(mkfifo((dir_ / "SK2B2").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir_ / "SK2B3");  // never ends
  struct Case {
    int group;
    std::string report;
  };
  for (const Case& c : {Case{1, "DRILLB: SK2B1: cannot open: is a directory"},
                        Case{2, "DRILLB: SK2B2: cannot open: not a regular file"},
                        Case{3, "DRILLB: SK2B3: cannot open: not a regular file"},
                        Case{4, "DRILLB: SK2B4: cannot open: No such file or directory"}}) {
    std::string report;
    EXPECT_EQ(runOnDisk(
                  [&] {
                    state.groupNumber = c.group;
                    loadQuestionFile();
                  },
                  &report),
              End::failed);
    EXPECT_EQ(report, c.report);
  }
  // A FIFO that a writer holds open is refused all the same.
  int writer = ::open((dir_ / "SK2B2").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  std::string error;
  EXPECT_EQ(console::openPosixFile(dir_ / "SK2B2", error), nullptr);
  EXPECT_EQ(error, "not a regular file");
  ::close(writer);
}

// A read that fails part way (a disk error, a file on a vanished network
// share) ends the program with a report naming the file, wherever it comes.
TEST_F(HostileContentTest, ReadErrorsAreReported) {
  struct Case {
    std::string file;
    std::size_t byte;
    std::function<void()> body;
  };
  const std::string questions = questionFile(5, plainField);
  for (const Case& c :
       {Case{"SWITCH", 0, [] { startUp(); }}, Case{"MESS2B7", 1, [] { showMessage(); }},
        Case{"SK2B13", questions.size() / 2, [] { loadQuestionFile(); }},
        Case{"SK2B13", questions.size() - 3, [] { loadQuestionFile(); }}}) {
    SCOPED_TRACE(c.file + " at byte " + std::to_string(c.byte));
    use(drillbEdition());
    enterGroup("D", 13);
    state.questionNumber = 1;
    state.messageBefore[1] = 7;
    backend().create("MESS2B7", "1\r\n");
    backend().create("SK2B13", questions);
    backend().failReadAt(c.file, c.byte, "Input/output error");
    EXPECT_EQ(run(c.body), End::failed);
    EXPECT_EQ(backend().failure.value_or(""),
              "DRILLB: " + c.file + ": cannot read: Input/output error");
  }
}

TEST_F(HostileContentTest, BrokenQuestionFiles) {
  // Binary garbage is read as fields like any text: its commas and line ends
  // split it, and whatever lies between is a text.
  std::mt19937 random(6);
  std::string garbage(8192, '\0');
  for (char& byte : garbage) byte = static_cast<char>(random());
  state.groupNumber = 13;
  fillContentTables();
  backend().create("SK2B13", garbage);
  ASSERT_EQ(run(loadQuestionFile), End::returned) << backend().failure.value_or("");
  EXPECT_FALSE(state.questionText[12][5].empty());

  // Field 5 of question 1 opens a quote that nothing closes: it runs to the end
  // of the file, and the read of field 6 finds no more.
  std::string unterminated;
  for (int f = 1; f <= 12 * 5; ++f) {
    unterminated += (f == 5 ? "\"" : "") + plainField((f - 1) / 12 + 1, (f - 1) % 12 + 1) + "\r\n";
  }
  backend().create("SK2B13", unterminated);
  ASSERT_EQ(run(loadQuestionFile), End::failed);
  EXPECT_EQ(backend().failure.value_or(""),
            "DRILLB: SK2B13: the file ends before all its fields are read");
  EXPECT_EQ(state.questionText[5][1].substr(0, 14), "(D) 1d\r\n(E) 1e");
}

TEST_F(HostileContentTest, HugeFieldCostsBoundedMemoryAndKeepsTheFieldCount) {
  // Field 1 of question 1 unquoted and field 7 quoted (with commas and line
  // ends inside), each 900 KiB (just under what one read may take), in a file
  // on disk.
  const std::size_t kHuge = 900 * 1024;
  static_assert(900 * 1024 < console::TextReader::kMaxRead);
  {
    std::ofstream out(dir_ / "SK2B13", std::ios::binary);
    const std::string block(100 * 1024, 'x');
    const std::string quotedBlock =
        std::string(50 * 1024, 'y') + ",\r\n" + std::string(50 * 1024 - 3, 'y');
    for (int f = 1; f <= 12 * 5; ++f) {
      if (f == 1 || f == 7) {
        if (f == 7) out << '"';
        for (std::size_t n = 0; n < kHuge; n += block.size()) out << (f == 1 ? block : quotedBlock);
        out << (f == 7 ? "\"\r\n" : "\r\n");
      } else {
        out << '"' << plainField((f - 1) / 12 + 1, (f - 1) % 12 + 1) << "\"\r\n";
      }
    }
  }
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  std::string report;
  ASSERT_EQ(runOnDisk(
                [] {
                  state.groupNumber = 13;
                  loadQuestionFile();
                },
                &report),
            End::returned)
      << report;
  rusage after{};
  getrusage(RUSAGE_SELF, &after);

  EXPECT_TRUE(state.questionText[1][1] == std::string(console::TextReader::kMaxText, 'x'));
  EXPECT_EQ(state.questionText[7][1].size(), console::TextReader::kMaxText);
  for (int q = 1; q <= 5; ++q) {
    for (int f = 1; f <= 12; ++f) {
      if (q == 1 && (f == 1 || f == 7)) continue;
      EXPECT_EQ(state.questionText[f][q], plainField(q, f)) << "question " << q << " field " << f;
    }
  }
  // ru_maxrss is in kilobytes: the peak grew by far less than one huge field.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024);
}

TEST_F(HostileContentTest, OddPageCounts) {
  struct Case {
    std::string count;
    int pages;           // pages shown, or -1: the report
    std::string report;  // after "DRILLB: MESS2B10: "
  };
  const std::string manyDigits(100000, '9');
  for (const Case& c : {
           Case{"1000", -1, "page count 1000 is more than the 5 pages a message holds"},
           Case{manyDigits, -1, "page count inf is more than the 5 pages a message holds"},
           Case{"-3", 0, ""},
           Case{"-99999999999", 0, ""},
           Case{"-" + manyDigits, 0, ""},
           Case{"2.5", 2, ""},
       }) {
    SCOPED_TRACE("count " + c.count.substr(0, 20));
    use(drillbEdition());
    enterGroup("C", 1);
    std::string file = c.count + "\r\n";
    for (int l = 1; l <= 9 * 5; ++l) file += "\"line " + std::to_string(l) + "\"\r\n";
    backend().create("MESS2B10", file);
    state.questionNumber = 1;
    state.messageBefore[1] = 10;
    for (int p = 0; p < 5; ++p) keys().press({"Space"});
    if (c.pages < 0) {
      ASSERT_EQ(run(showMessage), End::failed);
      EXPECT_EQ(backend().failure.value_or(""), "DRILLB: MESS2B10: " + c.report);
      continue;
    }
    ASSERT_EQ(run(showMessage), End::returned);
    EXPECT_EQ(backend().presents, c.pages) << "one wait per page shown";
    EXPECT_EQ(state.messageBefore[1], 0);
  }
}

TEST_F(HostileContentTest, SwitchFileShapes) {
  struct Case {
    const Edition* edition;
    std::string contents;
    std::string letter;  // what start-up read; empty with a report
    std::string report;
  };
  const Edition* a = &drillaEdition();
  const Edition* b = &drillbEdition();
  const std::string bom = "\xEF\xBB\xBF";
  std::string manyLines;
  for (int i = 0; i < 10000; ++i) manyLines += "D\r\n";
  // DRILLB reads the first field, DRILLA the whole first line. Neither knows a
  // byte order mark: its bytes are part of the letter, so no section matches
  // and the program opens its second section.
  for (const Case& c : {
           Case{b, "C\r\n", "C", ""},
           Case{b, "C\n", "C", ""},
           Case{b, "C", "C", ""},
           Case{b, bom + "C\r\n", bom + "C", ""},
           Case{b, "C,D\r\n", "C", ""},
           Case{b, "\"C\"\r\n", "C", ""},
           Case{b, "\"C,D\"\r\n", "C,D", ""},
           Case{b, "\"C", "C", ""},
           Case{b, "C\r\n" + manyLines, "C", ""},
           Case{b, "", "", "DRILLB: SWITCH: the file ends before all its fields are read"},
           Case{a, "A\r\n", "A", ""},
           Case{a, "A\n", "A", ""},
           Case{a, "A", "A", ""},
           Case{a, bom + "A\r\n", bom + "A", ""},
           Case{a, "A,B\r\n", "A,B", ""},
           Case{a, "\"A\"\r\n", "\"A\"", ""},
           Case{a, "A\r\n" + manyLines, "A", ""},
           Case{a, "\r\nA\r\n", "", ""},
           Case{a, "", "", "DRILLA: SWITCH: the file is empty: no line to read"},
       }) {
    SCOPED_TRACE(std::string(c.edition->program) + " SWITCH \"" + c.contents.substr(0, 12) + "\"");
    use(*c.edition);
    backend().create("SWITCH", c.contents);
    End end = run(startUp);
    if (!c.report.empty()) {
      EXPECT_EQ(end, End::failed);
      EXPECT_EQ(backend().failure.value_or(""), c.report);
      continue;
    }
    ASSERT_EQ(end, End::returned) << backend().failure.value_or("");
    EXPECT_EQ(state.sectionLetter, c.letter);
    EXPECT_EQ(state.groupOffset, c.letter == c.edition->firstSection ? 0 : 9);
  }
}

}  // namespace
}  // namespace drill::testing
