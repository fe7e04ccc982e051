"""The programs and signals: every signal that ends them gives the terminal
back first and ends them as that signal would, however the terminal is (still
open after a hang-up signal, its output stalled with Ctrl-S), a flood of
signals costs one repaint, and no read of a content file keeps them busy."""

import os
import signal
import subprocess
import unittest

from harness import PROGRAMS, TerminalTest, io_count


class EndingSignals(TerminalTest):
    def start_menu(self):
        return self.start_analogy_menu(prelude="ulimit -c 0\n")

    def send(self, number):
        return lambda: os.kill(self.pid(), number)

    def test_every_ending_signal_restores_the_terminal_first(self):
        # The shell's status is 128 + the signal's number whether the program
        # exits with it (INT, TERM, HUP) or dies of the signal (the others).
        for name, send, status in (
            ("Ctrl-\\", lambda: self.keys("C-\\"), 128 + signal.SIGQUIT),
            ("SIGPIPE", self.send(signal.SIGPIPE), 128 + signal.SIGPIPE),
            ("SIGUSR1", self.send(signal.SIGUSR1), 128 + signal.SIGUSR1),
            ("SIGALRM", self.send(signal.SIGALRM), 128 + signal.SIGALRM),
            ("SIGXCPU", self.send(signal.SIGXCPU), 128 + signal.SIGXCPU),
            ("SIGABRT", self.send(signal.SIGABRT), 128 + signal.SIGABRT),
            ("SIGHUP, terminal still open", self.send(signal.SIGHUP), 129),
        ):
            with self.subTest(name):
                self.fresh_session()
                self.start_menu()
                send()
                self.assertEqual(self.exit_status(), status)
                self.assert_tty_restored()
                self.assertEqual(self.stderr(), "")

    def test_termination_is_honoured_while_output_is_stalled(self):
        for name, send, status in (
            ("SIGTERM", self.send(signal.SIGTERM), 143),
            ("Ctrl-C", lambda: self.keys("C-c"), 130),
        ):
            with self.subTest(name):
                self.fresh_session()
                self.start_menu()
                # The drills take Ctrl-S as a key; a terminal that stops
                # taking output is made by turning flow control on again
                # behind their back.
                tty = self.tmux("display-message", "-p", "-t", "drill", "#{pane_tty}").strip()
                subprocess.run(["stty", "-F", tty, "ixon"], check=True)
                self.keys("C-s")  # the terminal stops taking output
                os.kill(self.pid(), signal.SIGWINCH)  # a repaint that cannot be written
                send()
                self.assertEqual(self.exit_status(), status)
                self.assert_tty_restored()

    def test_a_fault_signal_the_shell_ignored_still_restores_the_terminal(self):
        # A fault ignored by the parent is not ignored by the drills: it ends
        # them, with the terminal given back first.
        self.start_analogy_menu(prelude="ulimit -c 0\ntrap '' SEGV\n")
        os.kill(self.pid(), signal.SIGSEGV)
        # A sanitizer build hands the fault on to the sanitizer's own
        # handler, which reports it and aborts.
        ends_by = signal.SIGABRT if os.environ.get("SANITIZED") == "1" else signal.SIGSEGV
        self.assertEqual(self.exit_status(), 128 + ends_by)
        self.assert_tty_restored()

    def settled_bytes(self, pid, more_than):
        """What `pid` has written once it has written more than `more_than`
        bytes and stopped writing."""
        seen = []

        def settled():
            seen.append(io_count(pid, "wchar"))
            return seen[-1] > more_than and len(seen) > 2 and seen[-1] == seen[-3]

        self.wait_until(settled, "the writing to settle")
        return seen[-1]

    def test_a_flood_of_resizes_costs_one_repaint(self):
        before = self.start_menu()
        pid = self.pid()
        start = io_count(pid, "wchar")
        os.kill(pid, signal.SIGWINCH)
        one_repaint = self.settled_bytes(pid, start + 1000) - start

        self.keys("C-s")  # output stalls: the first repaint waits, the others queue
        for _ in range(2000):
            os.kill(pid, signal.SIGWINCH)
        start = io_count(pid, "wchar")
        self.keys("C-q")
        self.wait_screen(before)
        self.keys("Escape")  # and it answers keys again
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
        # The repaint that waited and one for all the rest.
        self.assertLessEqual(self.settled_bytes(pid, start) - start, 3 * one_repaint)


class LongReads(TerminalTest):
    def test_a_huge_file_is_refused_at_once(self):
        # 16 GiB of nothing: one field (or line) that never ends.
        for program, name, report in (
            ("DRILLA", "SWITCH", "DRILLA: SWITCH: cannot read: a line runs on for more than 1 MiB\n"),
            ("DRILLB", "SWITCH", "DRILLB: SWITCH: cannot read: a field runs on for more than 1 MiB\n"),
            ("DRILLB", "SK2B13",
             "DRILLB: SK2B13: cannot read: a field runs on for more than 1 MiB\n"),
        ):
            with self.subTest(f"{program} {name}"):
                self.fresh_session()
                if name != "SWITCH":
                    self.write("SWITCH", b"D\r\n")
                    self.write("MESS2B7", b"0\r\n")
                with open(os.path.join(self.work, name), "wb") as huge:
                    huge.truncate(16 << 30)
                self.start(PROGRAMS[program])
                if name != "SWITCH":
                    self.wait_text(16, 25, "[Esc] Return to Main Menu")
                    self.type("d")
                self.assertEqual(self.exit_status(), 1)
                self.assertEqual(self.stderr(), report)
                self.assert_tty_restored()


if __name__ == "__main__":
    unittest.main()
