"""The built programs on a real terminal: menus, colours and glyphs, the way
from a drill to LOBBY and back, and the start-up failures."""

import os
import subprocess
import unittest

from harness import ANALOGY_BAR, BLACK, BROWN, LIGHT_CYAN, PROGRAMS, TerminalTest


class DrillMenu(TerminalTest):
    def setUp(self):
        super().setUp()
        self.write("SWITCH", b"C\r\n")

    def test_menu_shows_in_its_colours(self):
        self.start(PROGRAMS["DRILLB"])
        screen = self.wait_text(1, 20, ANALOGY_BAR)
        self.assertEqual(screen[3][24:38], "[A]   Function")
        self.assertEqual(screen[17][24:49], "[Esc] Return to Main Menu")
        cells = self.cells()
        bar = cells[0][19 : 19 + len(ANALOGY_BAR)]
        self.assertTrue(all(c.bg in LIGHT_CYAN and c.fg in BLACK for c in bar), bar)
        self.assertIn(cells[0][18].bg, BLACK)
        item = cells[3][24:38]
        self.assertTrue(all(c.fg in BROWN and c.bg in BLACK for c in item), item)

    def test_quit_question_declined_and_accepted(self):
        # A LOBBY of our own in the drill's folder holds the wait message on the
        # screen until the test has seen it, then hands over to the real one.
        drill = self.copy_program("DRILLB")
        self.add_content_files()  # the real LOBBY shows its menu only then
        self.write("bin/LOBBY", (
            "#!/bin/sh\n"
            f"while [ ! -e {self.work}/release ]; do sleep 0.02; done\n"
            f"exec {PROGRAMS['LOBBY']}\n").encode())
        os.chmod(os.path.join(self.work, "bin/LOBBY"), 0o755)
        self.start(drill)
        before = self.wait_text(1, 20, ANALOGY_BAR)

        self.keys("Escape")
        screen = self.wait_text(24, 16, "Quit to main menu [Y/N]?  N ")
        self.assertEqual(screen[22], "\u2500" * 80)  # code 196 as its glyph
        cells = self.cells()
        self.assertTrue(all(c.fg in LIGHT_CYAN for c in cells[22]))
        self.assertTrue(all(c.bg in LIGHT_CYAN for c in cells[23][40:43]))

        self.keys("n")
        self.wait_screen(before)

        self.keys("Escape")
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
        self.keys("Y")
        screen = self.wait_text(12, 20, "One moment, please ... ...")
        self.assertEqual([r for i, r in enumerate(screen) if i != 11], [" " * 80] * 24)
        self.write("release", b"")
        self.wait_text(1, 20, " Verbal Skill Building: Main Menu ")

    def test_fewer_colours_and_no_unicode(self):
        # Without UTF-8 the rule is drawn in the terminal's own line characters
        # (tmux's capture shows them as the letters of that character set).
        cases = [
            ("xterm", lambda c: c.fg == 0 and c.bg == 6, lambda c: c.fg == 3, lambda c: c.fg == 6),
            ("vt100", lambda c: c.reverse, lambda c: not c.reverse and not c.bold,
             lambda c: c.bold),
        ]
        for term, is_bar, is_normal, is_highlight in cases:
            with self.subTest(term=term):
                self.fresh_session()
                self.write("SWITCH", b"C\r\n")
                self.start(PROGRAMS["DRILLB"], term=term, lang="C")
                self.wait_text(1, 20, ANALOGY_BAR)
                self.keys("Escape")
                screen = self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
                self.assertEqual(screen[22], "q" * 80)
                cells = self.cells()
                self.assertTrue(all(map(is_bar, cells[0][19 : 19 + len(ANALOGY_BAR)])), cells[0])
                self.assertTrue(all(map(is_normal, cells[3][24:38])), cells[3])
                self.assertTrue(all(map(is_highlight, cells[22])), cells[22])


class LobbyRoundTrip(TerminalTest):
    def test_each_section_and_back(self):
        cases = [
            ("a", "A", " Verbal Skill Building: Vocabulary ", "[A]   Antonyms: Group A"),
            ("B", "B", " Verbal Skill Building: Sentence Completion ", "[A]   One-Blank: Group A"),
            ("c", "C", ANALOGY_BAR, "[A]   Function"),
            ("D", "D", " Verbal Skill Building: Reading Comprehension ", "[A]   Main Idea"),
        ]
        self.add_content_files()
        self.start(PROGRAMS["LOBBY"])
        lobby = self.wait_text(1, 20, " Verbal Skill Building: Main Menu ")
        self.assertEqual(lobby[9][24:51], "[D]   Reading Comprehension")
        for key, letter, bar, first_item in cases:
            with self.subTest(section=letter):
                self.type(key)
                self.wait_text(1, 20, bar)
                self.wait_text(4, 25, first_item)
                self.assertEqual(self.read("SWITCH"), letter.encode() + b"\r\n")
                self.assertEqual(sorted(os.listdir(self.work)).count("SWITCH"), 1)
                self.keys("Escape")
                self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
                self.type("y")
                self.wait_screen(lobby)
        self.keys("Escape")
        self.wait_text(24, 16, "Leave the drills [Y/N]?  N ")
        self.type("y")
        self.assertEqual(self.exit_status(), 0)
        self.assert_tty_restored()
        self.assertEqual([f for f in os.listdir(self.work) if "SWITCH." in f], [])  # no temporaries


class StartUpFailures(TerminalTest):
    def test_bad_hand_off_file(self):
        cases = [
            ("missing", None, "DRILLB: SWITCH: cannot open: No such file or directory"),
            ("empty", b"", "DRILLB: SWITCH:"),
            ("blank lines", b"  \r\n\r\n", "DRILLB: SWITCH:"),
        ]
        for name, contents, report in cases:
            with self.subTest(name):
                self.fresh_session()
                if contents is not None:
                    self.write("SWITCH", contents)
                self.start(PROGRAMS["DRILLB"])
                self.assertEqual(self.exit_status(), 1)
                self.assertTrue(self.stderr().startswith(report), self.stderr())
                self.assertEqual(self.stderr().count("\n"), 1)
                self.assert_tty_restored()

    def test_unusable_terminal_type(self):
        self.write("SWITCH", b"C\r\n")
        cases = [
            ("no-such-terminal", "DRILLB: TERM=no-such-terminal: unknown terminal type\n"),
            ("", "DRILLB: TERM is not set: unknown terminal type\n"),
        ]
        for term, report in cases:
            with self.subTest(term=term):
                self.fresh_session()
                self.write("SWITCH", b"C\r\n")
                self.start(PROGRAMS["DRILLB"], term=term)
                self.assertEqual(self.exit_status(), 1)
                self.assertEqual(self.stderr(), report)
                self.assert_tty_restored()

    def test_not_a_terminal(self):
        self.write("SWITCH", b"C\r\n")
        for name in ("DRILLA", "DRILLB", "LOBBY"):
            with self.subTest(name):
                result = subprocess.run(
                    [PROGRAMS[name]], cwd=self.work, stdin=subprocess.DEVNULL,
                    capture_output=True, timeout=10,
                    env={**os.environ, "TERM": "xterm-256color"},
                )
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(),
                                 f"{name}: standard input and output must be a terminal\n")
                self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    unittest.main()
