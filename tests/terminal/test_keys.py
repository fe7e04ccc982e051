"""Keys beyond the few the screens name: every key pressed reaches the key
routines (so a wait for any key ends on it), Alt with a key is one key and
never an answer to the quit question, Escape and a key that comes after it are
two keys however soon after, and keys typed while the window is too small for
the screen are refused."""

import os
import time
import unittest

from harness import ANALOGY_BAR, PROGRAMS, TIMEOUT, TerminalTest, asleep, io_count


class Keys(TerminalTest):
    def test_alt_with_a_key_never_answers_the_quit_question(self):
        drill = self.copy_program("DRILLB")
        self.write("bin/LOBBY", f"#!/bin/sh\necho started > {self.work}/lobby\n".encode())
        os.chmod(os.path.join(self.work, "bin/LOBBY"), 0o755)
        before = self.start_analogy_menu(drill)
        self.keys("Escape")
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
        for key in ("M-y", "M-Y", "M-Enter", "M-n", "M-Escape"):  # Escape and the key in one read
            self.keys(key)
        self.keys("n")
        self.wait_screen(before)
        self.assertFalse(os.path.exists(os.path.join(self.work, "lobby")))

    def escape_then(self, key, pid):
        """Escape, then `key` as soon as the program has read the Escape: while
        it still waits to see whether more of a key sequence follows, as a
        quick typist's next key or one that a network delay bunched up with
        the Escape would come."""
        before = io_count(pid, "rchar")
        self.keys("Escape")
        deadline = time.monotonic() + TIMEOUT
        while io_count(pid, "rchar") == before:
            self.assertLess(time.monotonic(), deadline, "the Escape was never read")
            time.sleep(0.001)
        self.type(key)

    def test_escape_and_the_next_key_read_apart_are_two_keys(self):
        # Round after round, the drill's quit question and then LOBBY's: "y"
        # answers only a question, and only Escape asks one, so each outcome
        # shows that both keys came through as themselves.
        rounds = 10
        self.add_content_files()
        self.start(PROGRAMS["LOBBY"])
        lobby = self.wait_text(1, 20, " Verbal Skill Building: Main Menu ")
        pid = self.pid()  # LOBBY and the drill it starts run in turn in this process
        for done in range(rounds):
            self.type("c")
            self.wait_text(1, 20, ANALOGY_BAR)
            self.escape_then("y", pid)
            self.wait_until(lambda: self.screen() == lobby, f"LOBBY after {done} rounds")
        self.escape_then("y", pid)
        self.assertEqual(self.exit_status(), 0)
        self.assert_tty_restored()

    def test_escape_and_a_function_key_in_one_read_are_two_keys(self):
        # Escape, then F1 in the same write: the Escape asks the quit question,
        # and F1, a key of no use there, leaves it on the screen.
        self.start_analogy_menu()
        self.tmux("send-keys", "-t", "drill", "-H", "1b", "1b", "4f", "50")
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
        # Both keys taken, the drill waits asleep for the next one; it does
        # not spin on the function key it held.
        self.wait_until(lambda: asleep(self.pid()), "the drill to wait for a key asleep")
        self.keys("n")
        self.wait_text(1, 20, ANALOGY_BAR)

    def test_ctrl_s_is_a_key_not_a_stop_of_the_output(self):
        # With output flow control on, Ctrl-S would stop every update without
        # a sign until Ctrl-Q; the drills take it as a key like any other.
        self.add_content_files()
        before = self.start_analogy_menu()
        self.keys("C-s")
        # and so it stays after a suspend and resume
        self.keys("C-z")
        self.wait_until(lambda: self.written("tty.suspended"), "the program to stop")
        self.write("go", b"")
        self.wait_screen(before)
        self.keys("C-s")
        self.type("a")  # group A: its directions page must show
        self.wait_text(24, 16, "Hit any key to continue ... ...")
        self.keys("Escape")
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
        self.keys("C-c")
        self.assertEqual(self.exit_status(), 130)
        self.assert_tty_restored()  # flow control as the shell had it

    def test_a_key_after_a_character_cut_short_still_comes(self):
        # The first byte of a two-byte character, then keypad Enter, together:
        # the character can never be finished, and Enter (No) still answers.
        before = self.start_analogy_menu(term="xterm-256color")
        self.keys("Escape")
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")
        self.tmux("send-keys", "-t", "drill", "-H", "c3", "1b", "4f", "4d")
        self.wait_screen(before)

    def test_any_key_ends_a_wait_for_any_key(self):
        pages = 5
        fields = [str(pages).encode()]
        for page in range(1, pages + 1):
            fields += [f'"Page {page}"'.encode()] + [b'""'] * 8
        self.write("MESS2B10", b"\r\n".join(fields) + b"\r\n")
        self.start_analogy_menu()
        self.type("A")
        # Keys the screens have no use for: each still ends its page.
        for page, press in enumerate(
            (lambda: self.keys("F12"), lambda: self.keys("C-t"), lambda: self.keys("F11"),
             lambda: self.type("\u20ac")),  # a character with no PC code
            start=1,
        ):
            self.wait_text(4, 16, f"Page {page}")
            press()
        self.wait_text(4, 16, f"Page {pages}")

    def test_keys_typed_while_the_window_is_too_small_are_refused(self):
        before = self.start_analogy_menu()
        self.tmux("resize-window", "-t", "drill", "-x", "70", "-y", "20")
        self.wait_text(1, 1, "Please make the terminal at least 80 x 24 (now 70 x 20)")
        self.type("a")  # would start group A unseen
        self.keys("Escape")
        self.tmux("resize-window", "-t", "drill", "-x", "80", "-y", "25")
        self.wait_screen(before)
        self.keys("Escape")  # the menu takes keys again
        self.wait_text(24, 16, "Quit to main menu [Y/N]? ")


if __name__ == "__main__":
    unittest.main()
