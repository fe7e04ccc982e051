"""Every group of the bundled courseware run to its end in the real programs:
the message pages, then every question answered with its key letter (some
after a wrong first try) or passed, until the end-of-group screen with the
right counts. A short, shifted or malformed content file shows up as a fatal
error, a choice label out of place or an empty explanation."""

import os
import re
import shutil
import unittest

from harness import COURSEWARE, EDITIONS, GROUPS, PROGRAMS, SECTION_LETTERS, TerminalTest

CONTINUE = "Hit any key to continue ... ..."
QUIT = "Quit to main menu [Y/N]?  N "
RETRY = "Try this question again [Y/N]?  N "
NEXT_QUESTION = "] Next question:"
LOBBY_BAR = " Verbal Skill Building: Main Menu "

def _sections():
    """Per section letter: its title bar, its message file, and its groups in
    menu order as (question file, answer key), one key letter for each question
    of the group, from the build's list of the editions."""
    sections = {}
    for g in GROUPS:
        title, message, groups = sections.setdefault(g["section"], (f" {g['title']} ", g["message"], []))
        groups.append((g["file"], g["key"]))
    return sections


SECTIONS = _sections()


def page_count(path):
    """The page count a message file begins with (its first field)."""
    with open(path, "rb") as f:
        match = re.match(rb"[ \r\n]*\"?\s*(\d+)", f.read(64))
    return int(match.group(1)) if match else 0


def status_text(taken, right, wrong):
    score = (200 * right + taken) // (2 * taken)
    return f"{taken} Taken:".ljust(10) + f" {right} Right  {wrong} Wrong   Score: {score}%"


class Courseware(TerminalTest):
    def setUp(self):
        if not os.path.isdir(COURSEWARE):
            self.skipTest(f"no built courseware folder (COURSEWARE={COURSEWARE!r})")
        super().setUp()
        for _, message, groups in SECTIONS.values():
            for name in ([message] if message else []) + [name for name, _ in groups]:
                shutil.copy(os.path.join(COURSEWARE, name), os.path.join(self.work, name))

    # --- the run ---
    def run_program(self, program):
        """Runs every group of both sections in one session of the drill,
        going through LOBBY from the first section to the second."""
        sections = SECTION_LETTERS[program]
        self.write("SWITCH", sections[0] + "\r\n")
        self.start(PROGRAMS[program])
        for index, section in enumerate(sections):
            if index:
                self.keys("Escape")
                self.see((24, 16, QUIT))
                self.type("y")
                self.see((1, 20, LOBBY_BAR))
                self.type(section.lower())
            title, message, groups = SECTIONS[section]
            for number, (name, key) in enumerate(groups):
                letter = chr(65 + number)
                self.where = f"{program} section {section} group {letter} ({name})"
                menu = self.see((1, 20, title), (2 * len(groups) + 4, 25, "[Esc] Return to Main Menu"))
                self.type(letter.lower() if number % 2 else letter)
                if message:
                    self.pages(menu, title, page_count(os.path.join(self.work, message)))
                self.group(key, letter, title)

    def pages(self, previous, title, count):
        """Goes through `count` message pages, each new after `previous`."""
        for page in range(1, count + 1):
            found = []

            def new_page():
                screen = self.screen()
                if (screen != previous and screen[0][15:15 + len(title)] == title
                        and screen[23][15:46] == CONTINUE):
                    found.append(screen)
                    return True
                return False

            self.wait_until(new_page, f"{self.where}: message page {page} of {count}")
            previous = found[-1]
            self.assertTrue(any(row.strip() for row in previous[3:21]),
                            f"{self.where}: message page {page} is empty")
            self.type(" ")

    def group(self, key, letter, title):
        taken = right = wrong = 0
        count = len(key)
        for q in range(1, count + 1):
            answer = key[q - 1]
            self.question_screen(q)
            if q % 4 == 2:
                self.type("p")
                screen = self.see((24, 61, NEXT_QUESTION))
            else:
                taken += 1
                if q % 4 == 3:
                    wrong += 1
                    miss = "ABCDE"[("ABCDE".index(answer) + 1) % 5]
                    self.type(miss)
                    self.see((22, 16, f"({miss}) Wrong."), (24, 16, CONTINUE))
                    self.type(" ")
                    screen = self.see((9, 16, f"EXPLANATION OF INCORRECT ANSWER  {miss} :"),
                                      (16, 16, "HINT:"), (24, 16, RETRY))
                    self.filled(screen, 10, f"explanation of {miss} at question {q}")
                    self.filled(screen, 17, f"hint at question {q}")
                    self.type("y")
                    self.question_screen(q)
                else:
                    right += 1
                self.type(answer.lower())
                self.see((22, 16, f"({answer}) Correct!"), (24, 16, CONTINUE))
                self.type(" ")
                screen = self.see((16, 16, f"CORRECT ANSWER  {answer} :"), (24, 61, NEXT_QUESTION))
                self.filled(screen, 17, f"explanation of {answer} at question {q}")
            status = status_text(taken, right, wrong)
            self.assertEqual(screen[21][15:15 + len(status)], status, f"{self.where}, question {q}")
            self.assertEqual(screen[23][76:80].rstrip(), f" {q % count + 1}",
                             f"{self.where}, question {q}")
            self.keys("Enter")
        self.see((1, 16, title), (12, 25, f"End of Group {letter}"),
                 (22, 16, status_text(taken, right, wrong)), (24, 16, CONTINUE))
        self.type(" ")

    # --- screens ---
    def question_screen(self, q):
        """Waits for question q, waiting for its answer: the label, every
        choice at its row and the pass line, with rows 22 to 24 blank."""
        items = [(1, 21, f"QUESTION {q} "), (18, 16, "(P) Pass"), (22, 1, " " * 80),
                 (23, 1, " " * 80), (24, 1, " " * 80)]
        items += [(8 + 2 * i, 16, f"({c}) ") for i, c in enumerate("ABCDE")]
        screen = self.see(*items)
        self.filled(screen, 7, f"stem of question {q}")

    def see(self, *items):
        """Waits until every (row, column, text) shows; returns that screen."""
        found = []

        def shows():
            screen = self.screen()
            if all(screen[row - 1][col - 1 : col - 1 + len(text)] == text for row, col, text in items):
                found.append(screen)
                return True
            return False

        wanted = ", ".join(f"{text.strip() or 'blank'!r} at {row},{col}" for row, col, text in items)
        self.wait_until(shows, f"{self.where}: {wanted}")
        return found[-1]

    def filled(self, screen, row, what):
        self.assertTrue(screen[row - 1][15:55].strip(), f"{self.where}: the {what} is empty")

    where = "start-up"


def _every_group(program):
    def test(self):
        self.run_program(program)
    return test


for _program in EDITIONS:
    setattr(Courseware, f"test_{_program.lower()}_every_group", _every_group(_program))


if __name__ == "__main__":
    unittest.main()
