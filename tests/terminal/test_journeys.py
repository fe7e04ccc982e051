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
        for letter, (name, pages) in MESSAGES.items():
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
            raise AssertionError(f"{failure}\nexpected (row 2 aside):\n{expected}") from None
        return found[-1]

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
    def question_items(number, header, marked=""):
        items = list(header) + [(1, 21, f"QUESTION {number} "), (7, 16, f"Stem of question {number}.")]
        items += [(6 + 2 * i, 16, f"({c}) choice {number}{c}") for i, c in enumerate("ABCDE")]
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
        self.assert_colours(8 + 2 * "ABCDE".index(key), 16, 8, fg=LIGHT_CYAN)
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


if __name__ == "__main__":
    unittest.main()
