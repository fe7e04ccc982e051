"""Journeys through the built programs on a real terminal: LOBBY to each
section and back, one whole group of each drill with every kind of answer and
of navigation, and the quit question from every kind of wait. The content
files are small ones of our own, so every text on the screen is known."""

import unittest

from harness import BLACK, BROWN, LIGHT_CYAN, PROGRAMS, TerminalTest

RULE = "\u2500" * 80
CONTINUE = "Hit any key to continue ... ..."
QUIT = "Quit to main menu [Y/N]?  N "
RETRY = "Try this question again [Y/N]?  N "
NO_MORE = "No more passed questions.  Hit any key to continue ... ..."
LEGEND = ("[\u2190] Last passed   [\u2192] Next passed   [\u2191] End of group   "
          "[\u25c4\u2500\u2518] Next question:")
LOBBY_BAR = " Verbal Skill Building: Main Menu "

TITLES = {
    "A": " Verbal Skill Building: Vocabulary ",
    "B": " Verbal Skill Building: Sentence Completion ",
    "C": " Verbal Skill Building: Analogy ",
    "D": " Verbal Skill Building: Reading Comprehension ",
}
# Message file of each section and how many pages ours has.
MESSAGES = {"A": ("MESS2A6", 1), "B": ("MESS2A5", 1), "C": ("MESS2B10", 1), "D": ("MESS2B7", 2)}
RC_MENU = ["Main Idea", "Special Details", "Inference", "Word from Context", "Attitude/Tone",
           "Literary Techniques"]
VOCABULARY_MENU = [f"Antonyms: Group {letter}" for letter in "ABCDEFGHI"]
# The title bar of the question screen of each section we run.
RC_HEADER = [(1, 32, TITLES["D"])]
VOCABULARY_HEADER = [(1, 42, TITLES["A"])]

LONG_LINE = "Line two fills the first row of its pair".ljust(40) + "and goes on below."


def content_file(fields):
    return "".join(f'"{field}"\r\n' for field in fields)


def question_file(count):
    fields = []
    for q in range(1, count + 1):
        fields.append(f"Stem of question {q}.")
        fields += [f"({c}) choice {q}{c}" for c in "ABCDE"]
        fields.append(f"Hint for question {q}.")
        fields += [f"Why {q}{c}." for c in "ABCDE"]
    return content_file(fields)


def page_lines(name, page):
    return [f"{name}, page {page}", LONG_LINE, "", "", "", "", "", "", f"Last line of page {page}."]


def message_file(name, pages):
    lines = [line for page in range(1, pages + 1) for line in page_lines(name, page)]
    return f"{pages}\r\n" + content_file(lines)


def screen_of(*items):
    """A whole screen of 25 rows: (row, column, text) items on blanks."""
    rows = [[" "] * 80 for _ in range(25)]
    for row, col, text in items:
        rows[row - 1][col - 1 : col - 1 + len(text)] = text
    return ["".join(row) for row in rows]


def status_items(taken, right, wrong):
    if taken == 0:
        return [(22, 16, "No answer given.")]
    score = (200 * right + taken) // (2 * taken)
    return [(22, 16, f"{taken} Taken:"), (22, 26, f" {right} Right  {wrong} Wrong   "),
            (22, 46, f"Score: {score}%")]


def navigation_items(next_question):
    return [(23, 1, RULE), (24, 2, LEGEND), (24, 77, f" {next_question} ")]


class Journey(TerminalTest):
    def setUp(self):
        super().setUp()
        for name, pages in MESSAGES.values():
            self.write(name, message_file(name, pages))
        self.write("SK2B13", question_file(5))
        self.write("VRB2A1", question_file(9))

    # --- screens ---
    def expect(self, items, skip=(2,)):
        """Waits until the screen is `items` on blanks, except the rows in
        `skip` (row 2 holds the timer and the clock); returns the screen."""
        wanted = screen_of(*items)
        found = []

        def shows():
            screen = self.screen()
            if all(screen[i] == wanted[i] for i in range(25) if i + 1 not in skip):
                found.append(screen)
                return True
            return False

        try:
            self.wait_until(shows, "the screen")
        except AssertionError as failure:
            expected = "\n".join(f"{i + 1:2}|{line}|" for i, line in enumerate(wanted))
            raise AssertionError(f"{failure}\nexpected (rows {list(skip)} aside):\n{expected}") from None
        return found[-1]

    @staticmethod
    def _rows(screen, *rows):
        """The given rows of `screen` as items, unchanged."""
        return [(row, 1, screen[row - 1]) for row in rows]

    def assert_colours(self, row, col, length, fg=None, bg=None):
        cells = self.cells()[row - 1][col - 1 : col - 1 + length]
        text = "".join(c.ch for c in cells)
        for cell in cells:
            if fg is not None:
                self.assertIn(cell.fg, fg, f"foreground at row {row}, column {col}: {text!r}")
            if bg is not None:
                self.assertIn(cell.bg, bg, f"background at row {row}, column {col}: {text!r}")

    def message_page(self, section, page):
        name, _ = MESSAGES[section]
        lines = page_lines(name, page)
        self.expect([(1, 16, TITLES[section]), (4, 16, lines[0]), (6, 16, LONG_LINE[:40]),
                     (7, 16, LONG_LINE[40:]), (20, 16, lines[8]), (23, 1, RULE),
                     (24, 16, CONTINUE)], skip=())

    def message_pages(self, section):
        """Goes through the message pages of `section`, each left with a key."""
        for page in range(1, MESSAGES[section][1] + 1):
            self.message_page(section, page)
            self.type(" ")

    @staticmethod
    def question_items(number, header):
        items = list(header) + [(1, 21, f"QUESTION {number} "), (7, 16, f"Stem of question {number}.")]
        items += [(8 + 2 * i, 16, f"({c}) choice {number}{c}") for i, c in enumerate("ABCDE")]
        return items + [(18, 16, "(P) Pass")]

    def question(self, number, header, marked=""):
        """Waits for the question screen and checks which choices are marked."""
        self.expect(self.question_items(number, header))
        self.assert_colours(7, 16, 10, fg=LIGHT_CYAN)
        for i, c in enumerate("ABCDEP"):
            row = 18 if c == "P" else 8 + 2 * i
            self.assert_colours(row, 16, 8, fg=LIGHT_CYAN if c in marked else BROWN, bg=BLACK)

    def right_answer(self, number, header, key, typed, counts, next_question, marked=""):
        """Answers with the key's letter: the report, then the correct answer
        with its explanation, the status line and the navigation line."""
        self.type(typed)
        self.expect(self.question_items(number, header) + [
            (22, 16, f"({key}) Correct!"), (23, 1, RULE), (24, 16, CONTINUE)])
        self.assert_colours(22, 16, 12, fg=LIGHT_CYAN)
        for c in marked + key:  # choices tried before keep their marks
            self.assert_colours(18 if c == "P" else 8 + 2 * "ABCDE".index(c), 16, 8, fg=LIGHT_CYAN)
        self.type(" ")
        self.expect(list(header) + [
            (1, 21, f"QUESTION {number} "), (7, 16, f"Stem of question {number}."),
            (16, 16, f"CORRECT ANSWER  {key} :"), (17, 16, f"Why {number}{key}."),
            *status_items(*counts), *navigation_items(next_question)])
        self.assert_colours(16, 31, 3, fg=BLACK, bg=LIGHT_CYAN)
        self.assert_colours(17, 16, 7, fg=LIGHT_CYAN)
        self.assert_colours(22, 16, 8, fg=BROWN)
        self.assert_colours(24, 2, 75, fg=LIGHT_CYAN)
        self.assert_colours(24, 77, 3, fg=BLACK, bg=LIGHT_CYAN)

    def wrong_answer(self, number, header, typed):
        """Answers with a wrong letter: the report, then the explanation of
        that letter, the hint and the retry question."""
        letter = typed.upper()
        self.type(typed)
        self.wait_text(22, 16, f"({letter}) Wrong.")
        self.wait_text(24, 16, CONTINUE)
        self.type(" ")
        self.expect(list(header) + [
            (1, 21, f"QUESTION {number} "), (7, 16, f"Stem of question {number}."),
            (9, 16, f"EXPLANATION OF INCORRECT ANSWER  {letter} :"), (10, 16, f"Why {number}{letter}."),
            (16, 16, "HINT:"), (17, 16, f"Hint for question {number}."),
            (23, 1, RULE), (24, 16, RETRY)])
        self.assert_colours(9, 48, 3, fg=BLACK, bg=LIGHT_CYAN)
        self.assert_colours(10, 16, 7, fg=LIGHT_CYAN)
        self.assert_colours(17, 16, 10, fg=LIGHT_CYAN)
        self.assert_colours(24, 16, 31, fg=LIGHT_CYAN)
        self.assert_colours(24, 47, 3, fg=BLACK, bg=LIGHT_CYAN)

    def passed(self, number, header, counts, next_question):
        self.type("p")
        self.expect(self.question_items(number, header) + [
            *status_items(*counts), *navigation_items(next_question)])
        self.assert_colours(18, 16, 8, fg=LIGHT_CYAN)

    def end_of_group(self, section, letter, counts):
        self.expect([(1, 16, TITLES[section]), (12, 25, f"End of Group {letter}"),
                     *status_items(*counts), (23, 1, RULE), (24, 16, CONTINUE)], skip=())

    def menu(self, section, items):
        escape_row = 2 * len(items) + 4
        return self.expect([(1, 20, TITLES[section]),
                            *[(4 + 2 * i, 25, f"[{chr(65 + i)}]   {name}") for i, name in enumerate(items)],
                            (escape_row, 25, "[Esc] Return to Main Menu")], skip=())


class LobbyJourneys(Journey):
    def test_each_section_to_its_message_and_back_then_leave(self):
        # LOBBY hands each section to its drill, which reads that section's own
        # message file; quitting there starts LOBBY again.
        self.add_content_files()
        self.start(PROGRAMS["LOBBY"])
        lobby = self.wait_text(1, 20, LOBBY_BAR)
        for key in "aBcD":
            section = key.upper()
            with self.subTest(section=section):
                self.type(key)
                self.wait_text(1, 20, TITLES[section])
                self.assertEqual(self.read("SWITCH"), section.encode() + b"\r\n")
                self.type("a")
                self.message_page(section, 1)
                self.assert_colours(1, 16, len(TITLES[section]), fg=BLACK, bg=LIGHT_CYAN)
                self.assert_colours(4, 16, 10, fg=BROWN, bg=BLACK)
                self.assert_colours(24, 16, len(CONTINUE), fg=LIGHT_CYAN)
                self.keys("Escape")
                self.wait_text(24, 16, QUIT)
                self.type("y")
                self.wait_screen(lobby)

        self.keys("Escape")
        self.wait_text(24, 16, "Leave the drills [Y/N]?  N ")
        self.type("n")
        self.wait_screen(lobby)
        self.keys("Escape")
        self.wait_text(24, 16, "Leave the drills [Y/N]?  N ")
        self.keys("Enter")
        self.wait_screen(lobby)
        self.keys("Escape")
        self.wait_text(24, 16, "Leave the drills [Y/N]?  N ")
        self.type("Y")
        self.assertEqual(self.exit_status(), 0)
        self.assert_tty_restored()


class GroupJourneys(Journey):
    def test_reading_comprehension_group_d(self):
        # Key EDCCD. The status line counts every arrival whose first key is a
        # letter: 5 taken (1, 2, 4, 3 again, 5), right at 1, 4, 3 and 5.
        self.write("SWITCH", b"D\r\n")
        self.start(PROGRAMS["DRILLB"])
        self.menu("D", RC_MENU)
        self.wait_cursor(False)  # hidden but where an answer is typed
        self.type("d")
        self.message_pages("D")

        self.question(1, RC_HEADER)
        self.wait_text(2, 42, "D. Word from Context")
        self.wait_cursor(False)
        self.right_answer(1, RC_HEADER, "E", "e", (1, 1, 0), 2)
        self.keys("Enter")

        self.question(2, RC_HEADER)
        self.wrong_answer(2, RC_HEADER, "a")
        self.wait_cursor(True)  # at "Try this question again [Y/N]?"
        self.type("y")  # the second try: the question again, A marked
        self.question(2, RC_HEADER, marked="A")
        self.right_answer(2, RC_HEADER, "D", "D", (2, 1, 1), 3, marked="A")
        self.keys("Enter")

        self.question(3, RC_HEADER)
        self.passed(3, RC_HEADER, (2, 1, 1), 4)
        self.keys("Enter")

        self.question(4, RC_HEADER)
        self.right_answer(4, RC_HEADER, "C", "c", (3, 2, 1), 5)
        self.keys("Left")  # the nearest passed question before 4
        self.question(3, RC_HEADER, marked="P")
        self.right_answer(3, RC_HEADER, "C", "c", (4, 3, 1), 4, marked="P")

        self.type("1")
        self.wait_text(24, 77, " 1  ")
        self.assert_colours(24, 77, 4, fg=BLACK, bg=LIGHT_CYAN)
        self.wait_cursor(True)  # number entry
        self.type("2")  # 12 is past the group: refused, on to question 4
        self.question(4, RC_HEADER, marked="C")
        self.passed(4, RC_HEADER, (4, 3, 1), 5)

        self.type("5")
        self.wait_text(24, 77, " 5  ")
        self.keys("Enter")
        self.question(5, RC_HEADER)
        self.right_answer(5, RC_HEADER, "D", "d", (5, 4, 1), 1)
        after = self.screen()
        self.keys("Right")  # nothing passed after the last question
        self.expect(self._rows(after, 1, *range(3, 24)) + [(24, 16, NO_MORE)])
        self.assert_colours(24, 16, len(NO_MORE), fg=LIGHT_CYAN, bg=BLACK)
        self.type("x")
        self.expect(self._rows(after, 1, *range(3, 25)))
        self.keys("Enter")  # Enter at the last question ends the group

        self.end_of_group("D", "D", (5, 4, 1))
        self.type(" ")
        self.menu("D", RC_MENU)

    def test_vocabulary_group_a(self):
        # Key BEABDAAAB.
        self.write("SWITCH", b"A\r\n")
        self.start(PROGRAMS["DRILLA"])
        self.menu("A", VOCABULARY_MENU)
        self.type("A")
        self.message_pages("A")

        self.question(1, VOCABULARY_HEADER)
        self.wait_text(2, 42, "Group A")
        self.right_answer(1, VOCABULARY_HEADER, "B", "b", (1, 1, 0), 2)
        self.keys("Enter")

        self.question(2, VOCABULARY_HEADER)
        self.wrong_answer(2, VOCABULARY_HEADER, "a")
        self.keys("Enter")  # declines the second try
        self.expect(VOCABULARY_HEADER + [
            (1, 21, "QUESTION 2 "), (7, 16, "Stem of question 2."),
            (9, 16, "EXPLANATION OF INCORRECT ANSWER  A :"), (10, 16, "Why 2A."),
            (16, 16, "HINT:"), (17, 16, "Hint for question 2."),
            *status_items(2, 1, 1), *navigation_items(3)])

        self.type("0")
        self.wait_text(24, 77, " 0 ")
        self.type("9")
        self.question(9, VOCABULARY_HEADER)
        self.passed(9, VOCABULARY_HEADER, (2, 1, 1), 1)
        self.keys("Left")  # question 8 was never reached
        self.question(8, VOCABULARY_HEADER)
        self.right_answer(8, VOCABULARY_HEADER, "A", "a", (3, 2, 1), 9)
        self.keys("Right")  # question 9 was passed
        self.question(9, VOCABULARY_HEADER, marked="P")
        self.right_answer(9, VOCABULARY_HEADER, "B", "B", (4, 3, 1), 1, marked="P")
        self.keys("Up")

        self.end_of_group("A", "A", (4, 3, 1))
        self.type(" ")
        self.menu("A", VOCABULARY_MENU)



class QuitFromEveryWait(Journey):
    # The keys from LOBBY to each kind of wait in Reading Comprehension group
    # D, each with the text that shows the step has been taken.
    TO_MENU = [("d", (4, 25, "[A]   Main Idea"))]
    TO_PAGE = TO_MENU + [("d", (4, 16, "MESS2B7, page 1"))]
    TO_ANSWER = TO_PAGE + [(" ", (4, 16, "MESS2B7, page 2")), (" ", (1, 21, "QUESTION 1 "))]
    TO_CONTINUE = TO_ANSWER + [("e", (24, 16, CONTINUE))]
    TO_NAVIGATION = TO_CONTINUE + [(" ", (24, 61, "] Next question:"))]
    WAITS = [
        ("menu", TO_MENU),
        ("message page", TO_PAGE),
        ("answer wait", TO_ANSWER),
        ("continue prompt", TO_CONTINUE),
        ("navigation wait", TO_NAVIGATION),
        ("retry question", TO_ANSWER + [("a", (24, 16, CONTINUE)), (" ", (24, 16, RETRY))]),
        ("no more passed", TO_NAVIGATION + [("Left", (24, 16, NO_MORE))]),
        ("end of group", TO_NAVIGATION + [("Up", (12, 25, "End of Group D"))]),
    ]

    def test_quit_question_at_every_wait(self):
        self.add_content_files()
        self.start(PROGRAMS["LOBBY"])
        lobby = self.wait_text(1, 20, LOBBY_BAR)
        for name, path in self.WAITS:
            with self.subTest(wait=name):
                for key, (row, col, text) in path:
                    if len(key) > 1:
                        self.keys(key)
                    else:
                        self.type(key)
                    self.wait_text(row, col, text)
                before = self.screen()
                self.keys("Escape")
                self.wait_text(24, 16, QUIT)
                self.assertEqual(self.row(23), RULE)
                self.type("N")
                # The same wait again: every row as it was (row 2 holds the
                # timer bar, drawn full again, and the clock).
                self.expect(self._rows(before, 1, *range(3, 26)))
                self.keys("Escape")
                self.wait_text(24, 16, QUIT)
                self.type("Y")
                self.wait_screen(lobby)


if __name__ == "__main__":
    unittest.main()
