"""The programs when things go wrong around them: the terminal hung up, Ctrl-C,
SIGTERM, Ctrl-Z, a window too small, a terminal that cannot draw the screens,
LOBBY missing at quit, descriptors left open for LOBBY, and content bytes that
a terminal would take as commands."""

import os
import signal
import unittest

from harness import ANALOGY_BAR, PROGRAMS, TerminalTest, cpu_ticks

# How code page 437 codes 1 to 31 and 127 show; code 0 shows as a blank.
_LOW_GLYPHS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def glyphs(data):
    """The text code page 437 bytes show as."""
    out = []
    for byte in data:
        if byte == 0:
            out.append(" ")
        elif byte < 32:
            out.append(_LOW_GLYPHS[byte - 1])
        elif byte == 127:
            out.append("⌂")
        else:
            out.append(bytes([byte]).decode("cp437"))
    return "".join(out)


class AtTheMenu(TerminalTest):
    """DRILLB waiting at the Analogy menu."""

    def test_hang_up_ends_the_program_at_once(self):
        for name, prelude in (("SIGHUP handled", ""), ("SIGHUP ignored", "trap '' HUP")):
            with self.subTest(name):
                self.fresh_session()
                self.start_analogy_menu(prelude=prelude)
                pid = self.pid()
                ticks = cpu_ticks(pid)
                self.tmux("kill-server")
                # The program must end by itself, not spin or wait on. How fast
                # it ends is measured by bench/ (hang-up figures), not here.
                self.wait_until(lambda: cpu_ticks(pid) is None, "the program to end after the hang-up")
                self.assertIsNotNone(ticks)

    def test_ignored_hang_up_signal_leaves_the_program_running(self):
        # Started with SIGHUP ignored (as under nohup), a SIGHUP while the
        # terminal is still there is no hang-up: the program carries on.
        self.start_analogy_menu(prelude="trap '' HUP")
        os.kill(self.pid(), signal.SIGHUP)
        self.keys("Escape")
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
        self.assertIsNotNone(cpu_ticks(self.pid()))

    def test_interrupt_and_terminate_restore_the_terminal(self):
        for name, send, status in (
            ("Ctrl-C", lambda: self.keys("C-c"), 130),
            ("SIGTERM", lambda: os.kill(self.pid(), signal.SIGTERM), 143),
        ):
            with self.subTest(name):
                self.fresh_session()
                self.start_analogy_menu()
                self.keys("Escape")  # also from the quit question
                self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
                send()
                self.assertEqual(self.exit_status(), status)
                self.assert_tty_restored()
                self.assertEqual(self.stderr(), "")

    def test_suspend_and_resume_repaint_exactly(self):
        self.start_analogy_menu()
        self.keys("Escape")
        before = self.wait_text(24, 16, "Quit to main menu [Y/N]?  N ")
        self.keys("C-z")
        self.wait_until(lambda: self.written("tty.suspended"), "the program to stop")
        self.assertEqual(self.read("tty.suspended"), self.read("tty.before"),
                         "the shell's tty modes while stopped")
        self.assertNotEqual(self.screen(), before)
        self.write("go", b"")
        self.wait_screen(before)
        self.keys("n")  # still answering the same question
        self.wait_text(24, 1, " " * 80)

    def test_small_window_shows_a_notice_then_the_screen_again(self):
        before = self.start_analogy_menu()
        self.tmux("resize-window", "-t", "drill", "-x", "60", "-y", "20")
        self.wait_text(1, 1, "Please make the terminal at least 80 x 24 (now 60 x 20)")
        self.tmux("resize-window", "-t", "drill", "-x", "80", "-y", "24")
        self.wait_until(lambda: self.screen()[:24] == before[:24], "rows 1 to 24 on 80 x 24")
        self.tmux("resize-window", "-t", "drill", "-x", "80", "-y", "25")
        self.wait_screen(before)
        self.type("h")  # keys still reach the menu: h is refused, Escape asks
        self.keys("Escape")
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")

    def test_lobby_that_cannot_start_is_reported_at_quit(self):
        for name, mode, reason in (
            ("missing", None, "No such file or directory"),
            ("not executable", 0o644, "Permission denied"),
        ):
            with self.subTest(name):
                self.fresh_session()
                drill = self.copy_program("DRILLB")
                if mode is not None:
                    os.chmod(self.write("bin/LOBBY", b"#!/bin/sh\n"), mode)
                os.mkdir(os.path.join(self.work, "empty"))
                self.write("SWITCH", b"C\r\n")
                self.start(drill, path=os.path.join(self.work, "empty"))
                self.wait_text(1, 20, ANALOGY_BAR)  # no complaint before the quit
                self.keys("Escape")
                self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
                self.type("y")
                self.assertEqual(self.exit_status(), 1)
                self.assertEqual(self.stderr(), f"DRILLB: LOBBY: cannot start: {reason}\n")
                self.assert_tty_restored()


class AroundTheProgram(TerminalTest):
    def test_a_terminal_that_cannot_draw_the_screens_is_refused(self):
        for term in ("dumb",):
            with self.subTest(term):
                self.fresh_session()
                self.write("SWITCH", b"C\r\n")
                self.start(PROGRAMS["DRILLB"], term=term)
                self.assertEqual(self.exit_status(), 1)
                self.assertEqual(
                    self.stderr(),
                    f"DRILLB: TERM={term}: the terminal cannot position the cursor or clear the screen\n")
                self.assert_tty_restored()
                self.assertEqual(self.screen(), [" " * 80] * 25)  # nothing written

    def test_lobby_inherits_only_the_terminal(self):
        drill = self.copy_program("DRILLB")
        # LOBBY of our own lists its descriptors, each with what it is.
        self.write("bin/LOBBY", b"#!/bin/sh\nexec > fds\nls -l /proc/$$/fd\n")
        os.chmod(os.path.join(self.work, "bin/LOBBY"), 0o755)
        # Sound to a null device, as many machines without a sound card have.
        self.write(".asoundrc", b"pcm.!default { type null }\n")
        self.write("SWITCH", b"C\r\n")
        self.start(drill, prelude="unset SSH_CONNECTION SSH_CLIENT SSH_TTY")
        self.wait_text(1, 20, ANALOGY_BAR)
        self.type("h")  # refused: the click opens the sound device
        self.keys("Escape")
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
        self.type("y")
        self.assertEqual(self.exit_status(), 0)
        script = os.path.join(self.work, "bin", "LOBBY")
        fds = {}
        for line in self.read("fds").decode().splitlines():
            if " -> " in line:
                name, target = line.split(" -> ")
                fds[int(name.split()[-1])] = target
        # The shell keeps its script open on a descriptor of its own.
        others = {fd: target for fd, target in fds.items() if target != script}
        self.assertEqual(sorted(others), [0, 1, 2], fds)


class InAGroupRun(TerminalTest):
    """DRILLB in the middle of group D of Reading Comprehension (key EDCCD)."""

    def setUp(self):
        super().setUp()
        self.write("SWITCH", b"D\r\n")
        self.write("MESS2B7", b"0\r\n")
        fields = []
        for q in range(1, 6):
            fields += [f'"Stem {q}"'.encode()]
            fields += [f'"({c}) choice {q}{c}"'.encode() for c in "ABCDE"]
            fields += [f'"Hint {q}"'.encode()]
            fields += [f'"Why {q}{c}"'.encode() for c in "ABCDE"]
        self.write("SK2B13", b"\r\n".join(fields) + b"\r\n")

    def test_resize_keeps_the_group_run_where_it_was(self):
        self.start(PROGRAMS["DRILLB"])
        self.wait_text(16, 25, "[Esc] Return to Main Menu")
        self.type("d")
        self.wait_text(7, 16, "Stem 1")
        self.type("A")  # wrong: the report waits for a key, nothing ticks
        before = self.wait_text(24, 16, "Hit any key to continue ... ...")
        self.assertEqual(before[21][15:25], "(A) Wrong.")
        self.tmux("resize-window", "-t", "drill", "-x", "60", "-y", "20")
        self.wait_text(1, 1, "Please make the terminal at least 80 x 24 (now 60 x 20)")
        self.type("x")  # refused: the report still waits
        self.tmux("resize-window", "-t", "drill", "-x", "80", "-y", "25")
        self.wait_screen(before)
        # The run goes on from the same point: the feedback of that answer,
        # then a second try in which the tried choice stays marked.
        self.type("x")
        screen = self.wait_text(24, 16, "Try this question again [Y/N]?  N ")
        self.assertEqual(screen[9][15:21], "Why 1A")
        self.type("y")
        self.wait_text(8, 16, "(A) choice 1A")
        self.type("E")
        self.wait_text(22, 16, "(E) Correct!")
        self.type("x")
        screen = self.wait_text(16, 16, "CORRECT ANSWER  E :")
        self.assertEqual(screen[21][15:54], "1 Taken:   0 Right  1 Wrong   Score: 0%")


class HostileContent(TerminalTest):
    LINES = [
        b"A\x1b]2;HACKED\x07B",  # window title
        b"C\x1b[2J\x1b[HD\x1b[5;5H",  # clear screen, cursor home and move
        b"\x9b2J\x9d0;X\x9cE\x1bc",  # eight-bit CSI and OSC, reset
        b"\x00\x01\x07\x08\x09\x0b\x0c\x7f\xff",
        bytes(range(0x80, 0xA0)),
    ]

    def test_control_bytes_show_as_glyphs(self):
        self.write("SWITCH", b"C\r\n")
        fields = [b"1"] + [b'"' + line + b'"' for line in self.LINES]
        fields += [b'""'] * (10 - len(fields))
        self.write("MESS2B10", b"\r\n".join(fields) + b"\r\n")
        self.start(PROGRAMS["DRILLB"])
        self.wait_text(1, 20, ANALOGY_BAR)
        title = self.tmux("display-message", "-p", "-t", "drill", "#{pane_title}")
        self.type("A")
        screen = self.wait_text(24, 16, "Hit any key to continue ... ...")
        for number, line in enumerate(self.LINES, start=1):
            with self.subTest(line=line):
                row = 2 * number + 2
                self.assertEqual(screen[row - 1], " " * 15 + glyphs(line).ljust(65))
        self.assertEqual(screen[0][15:15 + len(ANALOGY_BAR)], ANALOGY_BAR)
        self.assertEqual(self.tmux("display-message", "-p", "-t", "drill", "#{pane_title}"), title)


if __name__ == "__main__":
    unittest.main()
