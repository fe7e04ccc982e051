"""Where the programs' sounds go on a real terminal, as DRILL_SOUND says: what
the program writes is recorded byte for byte, and a refused key in LOBBY (its
click) must reach the terminal as the setting asks and in no other form."""

import unittest

from harness import PROGRAMS, TerminalTest

LOBBY_BAR = " Verbal Skill Building: Main Menu "
LEAVE = "Leave the drills [Y/N]?  N "
PAGE_TONE = b"\x1b]7707;"
CLICK = b"\x1b]7707;tone;100;0.2\x1b\\"
BELL = b"\x07"


class SoundRoutes(TerminalTest):
    def refused_key_output(self, setting):
        """Starts LOBBY with DRILL_SOUND at `setting` (None: unset), presses a
        key it refuses, then Escape; returns all it wrote up to the leave
        question, which comes after the click."""
        self.add_content_files()
        self.start(PROGRAMS["LOBBY"], env={"DRILL_SOUND": setting}, record=True)
        lobby = self.wait_text(1, 20, LOBBY_BAR)
        self.type("z")
        self.keys("Escape")
        self.wait_text(24, 16, LEAVE)
        self.wait_until(lambda: b"Leave the drills" in self.output(), "the recording to catch up")
        output = self.output()
        self.keys("Enter")
        self.wait_screen(lobby)  # the page's sequence never shows as text
        return output

    def test_a_refused_key_reaches_the_terminal_only_as_the_setting_says(self):
        cases = [  # setting, the page's sequence, the bell
            (None, False, False),
            ("", False, False),
            ("device", False, False),
            ("off", False, False),
            ("terminal", False, True),
            ("page", True, False),
        ]
        for setting, page_tone, bell in cases:
            with self.subTest(DRILL_SOUND=setting):
                if setting != cases[0][0]:
                    self.fresh_session()
                output = self.refused_key_output(setting)
                self.assertEqual(PAGE_TONE in output, page_tone, output)
                self.assertEqual(BELL in output, bell, output)
                if page_tone:
                    self.assertEqual(output.count(CLICK), 1, output)


if __name__ == "__main__":
    unittest.main()
