"""drill-web end to end in a real browser (headless Chromium driven by
Selenium): the page shows LOBBY's menu, the student chooses Analogy, answers
one question right and one wrong with its hint, ends the group with the Up
arrow, quits to LOBBY and leaves;
the page says the session has ended, and the session's folder and processes
are gone. Only keys are used, the new-session button included."""

import os
import re
import shutil
import socket
import sys
import tempfile
import threading
import time
import unittest

from webserver import DRILL_WEB, WebServer, wait_until

COURSEWARE = os.environ.get("COURSEWARE", "")
CHROMIUM = os.environ.get("CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
CHROMEDRIVER = os.environ.get("CHROMEDRIVER") or shutil.which("chromedriver")

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    SELENIUM = True
except ImportError:
    SELENIUM = False

ANALOGY_KEY = "DCCDBEBADECDBEDEBB"  # group A of Analogy


def missing():
    if not SELENIUM:
        return "python3-selenium is not installed (scripts/setup.sh installs it)"
    runnable = lambda path: path and os.path.isfile(path) and os.access(path, os.X_OK)
    if not runnable(CHROMIUM) or not runnable(CHROMEDRIVER):
        return "chromium or chromedriver is not installed (scripts/setup.sh installs them)"
    if not os.path.isfile(DRILL_WEB) or not os.path.isdir(COURSEWARE):
        return "drill-web or the built courseware is missing (DRILL_WEB, COURSEWARE)"
    return None


def page_count(path):
    with open(path, "rb") as f:
        found = re.match(rb"[ \r\n]*\"?\s*(\d+)", f.read(64))
    return int(found.group(1)) if found else 0


class CuttingProxy:
    """A TCP relay on loopback in front of drill-web whose cut() drops every
    connection at once, without a WebSocket close: a network gone away."""

    def __init__(self):
        self.target = None  # the port relayed to
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.pairs = []
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            try:
                upstream = socket.create_connection(("127.0.0.1", self.target))
            except OSError:
                client.close()
                continue
            with self.lock:
                self.pairs.append((client, upstream))
            for a, b in ((client, upstream), (upstream, client)):
                threading.Thread(target=self._pump, args=(a, b), daemon=True).start()

    @staticmethod
    def _pump(a, b):
        try:
            while data := a.recv(65536):
                b.sendall(data)
        except OSError:
            pass
        for s in (a, b):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def cut(self):
        with self.lock:
            pairs, self.pairs = self.pairs, []
        for pair in pairs:
            for s in pair:
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                s.close()

    def close(self):
        self.listener.close()
        self.cut()


@unittest.skipIf(missing(), missing() or "")
def contrast(a, b):
    """The contrast ratio of two colours given as "rgb(r, g, b)" (WCAG 2)."""
    def luminance(colour):
        channels = [int(v) / 255 for v in re.findall(r"\d+", colour)[:3]]
        linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    lighter, darker = sorted((luminance(a), luminance(b)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


# Every run of text on the terminal's rows, as [text, colour, background],
# with the colours as the browser renders them (a cell of the default
# background shows the terminal's own).
RENDERED_PAIRS = """
    const base = getComputedStyle(document.querySelector('.xterm-viewport')).backgroundColor;
    const out = [];
    for (const row of document.querySelectorAll('.xterm-rows > div')) {
      for (const span of row.querySelectorAll('span')) {
        if (!span.textContent.trim()) continue;
        const style = getComputedStyle(span);
        const bg = style.backgroundColor === 'rgba(0, 0, 0, 0)' ? base : style.backgroundColor;
        out.push([span.textContent.trim(), style.color, bg]);
      }
    }
    return out;"""


class Page(unittest.TestCase):
    """A drill-web server and a browser on it."""

    # Chromium's mobile emulation (a phone held sideways) in place of a
    # desktop window.
    mobile = None

    def setUp(self):
        self.server = WebServer()
        self.addCleanup(self.server.stop)
        profile = tempfile.mkdtemp(prefix="drill-web-chromium.")
        self.addCleanup(shutil.rmtree, profile, True)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", f"--user-data-dir={profile}", "--window-size=1280,800"):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
        # The page's audio starts without a gesture the test could not give.
        options.add_argument("--autoplay-policy=no-user-gesture-required")
        if self.mobile:
            options.add_experimental_option("mobileEmulation", {"deviceMetrics": self.mobile})
        self.browser = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.addCleanup(self.browser.quit)

    # --- the terminal on the page ---
    def rows(self):
        """The 25 rows of the terminal as text."""
        texts = self.browser.execute_script(
            "return Array.from(document.querySelectorAll('.xterm-rows > div'), r => r.textContent)")
        return [t.replace("\xa0", " ").ljust(80) for t in texts]

    def see(self, *items, timeout=15):
        """Waits until every (row, column, text) shows; returns the rows."""
        def shows():
            rows = self.rows()
            if len(rows) == 25 and all(rows[r - 1][c - 1:c - 1 + len(t)] == t for r, c, t in items):
                return rows
            return None
        try:
            return wait_until(shows, timeout, "the screen")
        except AssertionError:
            self.fail(f"not shown: {items}\n" + "\n".join(self.rows()))

    def type(self, *keys):
        ActionChains(self.browser).send_keys(*keys).perform()

    def cursor_shown(self):
        """Whether the terminal draws its cursor (the DOM renderer's cursor cell)."""
        return self.browser.execute_script("return !!document.querySelector('.xterm-cursor')")

    def session_state(self):
        return self.browser.execute_script("return document.body.dataset.session")

    def to_first_question(self):
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        self.type("c")
        self.see((18, 25, "[Esc] Return to Main Menu"))
        self.type("a")
        for page in range(page_count(os.path.join(COURSEWARE, "MESS2B10"))):
            self.see((24, 16, "Hit any key to continue ... ..."))
            before = self.rows()
            self.type(" ")
            wait_until(lambda: self.rows() != before, 10, f"message page {page + 2}")
        self.see((1, 21, "QUESTION 1 "), (18, 16, "(P) Pass"))


class Browser(Page):
    # --- the journey ---
    def test_analogy_one_right_one_wrong_then_leave(self):
        self.browser.get(self.server.url)
        self.see((1, 20, " Verbal Skill Building: Main Menu "), (8, 25, "[C]   Analogy"))
        rect = self.browser.execute_script(
            "const r = document.querySelector('.xterm-screen').getBoundingClientRect();"
            "return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight]")
        left, top, right, bottom, width, height = rect
        self.assertTrue(left >= 0 and top >= 0 and right <= width + 1 and bottom <= height + 1,
                        f"the terminal does not fit the window: {rect}")
        self.assertGreater(max(right - left, bottom - top), 0.9 * min(width, height),
                           f"the terminal is not scaled to the window: {rect}")

        # The drills' colours: the bar in light cyan, the menu in brown, CGA tones.
        colours = self.browser.execute_script("""
            const rows = document.querySelectorAll('.xterm-rows > div');
            const span = (row, text) => Array.from(rows[row].querySelectorAll('span'))
                .find(s => s.textContent.includes(text));
            const style = (el) => el && getComputedStyle(el);
            return [style(span(0, 'Main Menu')).backgroundColor, style(span(3, 'Vocabulary')).color,
                    getComputedStyle(document.body).backgroundColor];""")
        self.assertEqual(colours, ["rgb(85, 255, 255)", "rgb(170, 85, 0)", "rgb(0, 0, 0)"])

        self.type("c")
        title = " Verbal Skill Building: Analogy "
        self.see((1, 20, title), (18, 25, "[Esc] Return to Main Menu"))
        self.type("a")
        for page in range(page_count(os.path.join(COURSEWARE, "MESS2B10"))):
            self.see((24, 16, "Hit any key to continue ... ..."))
            before = self.rows()
            self.type(" ")
            wait_until(lambda: self.rows() != before, 10, f"message page {page + 2}")

        # Question 1, right.
        self.see((1, 21, "QUESTION 1 "), (18, 16, "(P) Pass"))
        right = ANALOGY_KEY[0]
        self.type(right.lower())
        self.see((22, 16, f"({right}) Correct!"), (24, 16, "Hit any key to continue"))
        self.type(" ")
        self.see((16, 16, f"CORRECT ANSWER  {right} :"), (24, 61, "] Next question:"))
        self.type(Keys.ENTER)

        # Question 2, wrong, with its explanation and hint; no second try.
        self.see((1, 21, "QUESTION 2 "), (18, 16, "(P) Pass"))
        wrong = "ABCDE"[("ABCDE".index(ANALOGY_KEY[1]) + 1) % 5]
        self.type(wrong.lower())
        self.see((22, 16, f"({wrong}) Wrong."))
        self.type(" ")
        screen = self.see((9, 16, f"EXPLANATION OF INCORRECT ANSWER  {wrong} :"), (16, 16, "HINT:"),
                          (24, 16, "Try this question again [Y/N]?"))
        self.assertTrue(screen[16][15:55].strip(), "the hint is empty")
        self.type("n")
        self.see((22, 16, "2 Taken:"))

        # Up ends the group (an arrow key reaches the drill); from its menu,
        # quit to LOBBY, then leave the drills.
        self.type(Keys.ARROW_UP)
        self.see((12, 25, "End of Group A"), (24, 16, "Hit any key to continue"))
        self.type(" ")
        self.see((1, 20, title), (18, 25, "[Esc] Return to Main Menu"))
        self.type(Keys.ESCAPE)
        self.see((24, 16, "Quit to main menu [Y/N]?"))
        self.type("y")
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        self.type(Keys.ESCAPE)
        self.see((24, 16, "Leave the drills [Y/N]?"))
        self.type("y")

        wait_until(lambda: self.session_state() == "ended", 10, "the page to show the end")
        notice = self.browser.find_element("id", "notice-text").text
        self.assertIn("session has ended", notice)
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "again")
        self.server.assert_clean(self)
        self.assertIn("ended after", self.server.log())
        self.assertIn("left the drills", self.server.log())

        # A new session with the keyboard alone.
        self.type(Keys.ENTER)
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        self.assertEqual(len(self.server.children()), 1)
        # Nothing went wrong on the page (scripts, the content policy).
        errors = [e["message"] for e in self.browser.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [])


    def played(self):
        return self.browser.execute_script("return DrillSound.played.slice()")

    def press(self, button):
        self.browser.find_element("id", button).click()

    def test_tones_play_in_the_page_the_mute_is_honoured_and_remembered(self):
        self.browser.get(self.server.url)
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        self.assertEqual(self.browser.execute_script("return document.body.dataset.sound"), "on")
        self.type("z")  # refused: LOBBY's click
        wait_until(lambda: self.played(), 10, "the click")
        self.assertEqual(self.played(), [{"kind": "tone", "hz": 100, "seconds": 0.2 / 18.2}])
        self.to_first_question()
        wrong = "ABCDE"[("ABCDE".index(ANALOGY_KEY[0]) + 1) % 5]
        self.type(wrong.lower())
        self.see((22, 16, f"({wrong}) Wrong."))
        wait_until(lambda: len(self.played()) == 2, 10, "the wrong answer's tone")
        self.assertEqual(self.played()[1], {"kind": "tone", "hz": 50, "seconds": 6 / 18.2})
        # Nothing of the sequences reached the screen.
        self.assertNotIn("7707", "".join(self.rows()))

        self.press("sound")
        self.assertEqual(self.browser.execute_script("return document.body.dataset.sound"), "off")
        self.type(" ")
        self.see((24, 16, "Try this question again [Y/N]?"))
        self.type("y")
        self.see((1, 21, "QUESTION 1 "), (18, 16, "(P) Pass"))
        other = next(c for c in "ABCDE" if c not in (wrong, ANALOGY_KEY[0]))
        self.type(other.lower())  # another wrong answer, muted
        self.see((22, 16, f"({other}) Wrong."))
        self.type(" ")
        self.see((24, 16, "Try this question again [Y/N]?"))
        self.assertEqual(len(self.played()), 2, self.played())

        # A new page of this browser remembers the mute; unmuted, the right
        # answer's bell beeps.
        self.browser.get(self.server.url)
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        self.assertEqual(self.browser.find_element("id", "sound").get_attribute("aria-pressed"),
                         "true")
        self.press("sound")
        self.to_first_question()
        self.type(ANALOGY_KEY[0].lower())
        self.see((22, 16, f"({ANALOGY_KEY[0]}) Correct!"))
        wait_until(lambda: self.played(), 10, "the bell")
        self.assertEqual([p["kind"] for p in self.played()], ["bell"])

    def test_high_contrast_palette_full_screen_and_the_smallest_size(self):
        self.browser.get(self.server.url)
        self.to_first_question()
        wrong = "ABCDE"[("ABCDE".index(ANALOGY_KEY[0]) + 1) % 5]
        self.type(wrong.lower(), " ")
        # The screen with all three pairs: brown on black, light cyan on black,
        # black on light cyan.
        self.see((9, 16, f"EXPLANATION OF INCORRECT ANSWER  {wrong} :"),
                 (24, 16, "Try this question again [Y/N]?"))
        true_pairs = self.browser.execute_script(RENDERED_PAIRS)
        self.assertIn(("rgb(170, 85, 0)", "rgb(0, 0, 0)"), {(c, b) for _, c, b in true_pairs},
                      "brown on black in the true palette")

        self.press("contrast")
        wait_until(lambda: self.browser.execute_script(RENDERED_PAIRS) != true_pairs, 5,
                   "the high-contrast palette")
        pairs = self.browser.execute_script(RENDERED_PAIRS)
        self.assertEqual({(c, b) for _, c, b in pairs},
                         {("rgb(224, 123, 0)", "rgb(0, 0, 0)"), ("rgb(85, 255, 255)", "rgb(0, 0, 0)"),
                          ("rgb(0, 0, 0)", "rgb(85, 255, 255)")})
        for text, colour, background in pairs:
            self.assertGreaterEqual(contrast(colour, background), 4.5, f"{text!r}: {colour} on {background}")
        # Every colour of the palette the page holds reads on its black.
        palette = self.browser.execute_script("return DrillPalette.highContrast")
        rgb = lambda h: "rgb(%d, %d, %d)" % tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))
        for tone in palette[1:]:
            self.assertGreaterEqual(contrast(rgb(tone), rgb(palette[0])), 4.5, tone)

        # Full screen, and back.
        full = "return [!!document.fullscreenElement, document.getElementById('fullscreen')" \
               ".getAttribute('aria-pressed')]"
        self.press("fullscreen")
        wait_until(lambda: self.browser.execute_script(full) == [True, "true"], 5, "full screen")
        self.press("fullscreen")
        wait_until(lambda: self.browser.execute_script(full) == [False, "false"], 5,
                   "full screen to end")

        # Remembered by the browser.
        self.browser.refresh()
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        self.assertEqual(self.browser.execute_script("return document.body.dataset.palette"),
                         "high-contrast")

        # A small window: characters stay at 10 px and the terminal scrolls.
        self.browser.set_window_size(420, 320)
        wait_until(lambda: float(self.browser.execute_script("return document.body.dataset.scale"))
                   < 0.7, 5, "the page to fit the window")
        size = self.browser.execute_script("""
            const stage = document.getElementById('stage');
            const cell = document.querySelector('.xterm-rows > div').getBoundingClientRect();
            return [document.body.dataset.scale, cell.height, stage.scrollWidth > stage.clientWidth,
                    stage.scrollHeight > stage.clientHeight];""")
        self.assertEqual(float(size[0]), 10 / 16)
        self.assertGreaterEqual(size[1], 10, "a row is shorter than 10 px")
        self.assertEqual(size[2:], [True, True], "the terminal does not scroll")

    def test_page_says_politely_when_the_drills_are_full(self):
        self.server.stop()
        self.server = WebServer("--max-sessions", "1")
        self.addCleanup(self.server.stop)
        self.browser.get(self.server.url)
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        self.browser.execute_script("window.open(arguments[0])", self.server.url)
        self.browser.switch_to.window(self.browser.window_handles[-1])
        wait_until(lambda: self.session_state() == "ended", 10, "the second page to be refused")
        self.assertIn("places in the drills are taken",
                      self.browser.find_element("id", "notice-text").text)
        self.assertEqual(len(self.server.children()), 1)

    def test_a_dropped_connection_resumes_on_the_same_screen(self):
        # The server accepts sessions from the proxy's page.
        proxy = CuttingProxy()
        self.addCleanup(proxy.close)
        self.server.stop()
        self.server = WebServer("--allow-origin", f"http://127.0.0.1:{proxy.port}")
        self.addCleanup(self.server.stop)
        proxy.target = self.server.port
        port = proxy.port

        self.browser.get(f"http://127.0.0.1:{port}/")
        self.to_first_question()
        wrong = "ABCDE"[("ABCDE".index(ANALOGY_KEY[0]) + 1) % 5]
        self.type(wrong.lower())
        self.see((22, 16, f"({wrong}) Wrong."))
        time.sleep(0.3)  # the rest of the screen
        before = self.rows()
        pid = next(iter(self.server.children()))

        proxy.cut()
        wait_until(lambda: "resumed" in self.server.log(), 15, "the page to resume")
        wait_until(lambda: self.session_state() == "open", 10, "the page to open again")
        # The whole screen again, once the repaint is done.
        try:
            wait_until(lambda: self.rows() == before, 10, "the same screen")
        except AssertionError:
            self.assertEqual(self.rows(), before)
        self.assertEqual(list(self.server.children()), [pid])
        self.type(" ")  # and the drill goes on
        self.see((9, 16, f"EXPLANATION OF INCORRECT ANSWER  {wrong} :"))

    def test_an_error_ending_is_told_and_an_absent_server_is_unreachable(self):
        self.browser.get(self.server.url)
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        folder = self.server.folders()[0]
        os.unlink(os.path.join(folder, "SK2B1"))  # Analogy cannot start: status 1
        self.type("c")
        wait_until(lambda: self.session_state() == "ended", 10, "the page to show the end")
        self.assertIn("stopped with an error", self.browser.find_element("id", "notice-text").text)
        self.assertFalse(self.cursor_shown(), "a cursor behind the notice")
        self.assertIn("ended with status 1", self.server.log())

        # With the server gone, a new session cannot be opened, and the page
        # says so (no connection was made, so none was lost).
        self.server.stop()
        self.type(Keys.ENTER)
        wait_until(lambda: self.session_state() == "ended", 10, "the page to give up")
        self.assertIn("Cannot reach the drills", self.browser.find_element("id", "notice-text").text)


class TouchScreen(Page):
    mobile = {"width": 740, "height": 360, "pixelRatio": 2.0, "touch": True}

    def tap(self, *keys):
        for key in keys:
            self.browser.find_element("css selector", f'#keybar button[data-key="{key}"]').click()

    def test_the_key_bar_plays_the_drills_and_a_narrow_screen_is_told_to_turn(self):
        self.browser.get(self.server.url)
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        self.assertTrue(self.browser.find_element("id", "keybar").is_displayed())
        labels = [b.get_attribute("data-key") for b in
                  self.browser.find_elements("css selector", "#keybar button")]
        self.assertEqual(sorted(labels), sorted([*"ABCDEPYN", *"0123456789", "Escape", "Enter",
                                                 "Left", "Up", "Down", "Right"]))
        self.assertFalse(self.browser.find_element("id", "turn").is_displayed())
        self.assertEqual(self.browser.execute_script(
            "return document.activeElement.classList.contains('xterm-helper-textarea')"), True)

        self.tap("C")
        self.see((18, 25, "[Esc] Return to Main Menu"))
        self.tap("A")
        for page in range(page_count(os.path.join(COURSEWARE, "MESS2B10"))):
            self.see((24, 16, "Hit any key to continue ... ..."))
            before = self.rows()
            self.tap("Enter")
            wait_until(lambda: self.rows() != before, 10, f"message page {page + 2}")
        self.see((1, 21, "QUESTION 1 "), (18, 16, "(P) Pass"))
        self.tap("P")
        self.see((24, 61, "] Next question:"))
        self.tap("Up")  # the arrow ends the group
        self.see((12, 25, "End of Group A"))
        self.tap("Enter")
        self.see((18, 25, "[Esc] Return to Main Menu"))
        self.tap("Escape")
        self.see((24, 16, "Quit to main menu [Y/N]?"))
        self.tap("N")
        self.see((18, 25, "[Esc] Return to Main Menu"))
        self.tap("Escape", "Y")
        self.see((1, 20, " Verbal Skill Building: Main Menu "))
        # The bar keeps the focus in the terminal.
        self.assertEqual(self.browser.execute_script(
            "return document.activeElement.classList.contains('xterm-helper-textarea')"), True)

        # Held upright, the narrow screen suggests turning it sideways.
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True,
            "screenOrientation": {"type": "portraitPrimary", "angle": 0}})
        wait_until(lambda: self.browser.find_element("id", "turn").is_displayed(), 5,
                   "the hint to turn the screen")


if __name__ == "__main__":
    # Run as a script by ctest: a missing browser is a skip that ctest shows
    # (exit 77) with its reason; under CI, where setup installs the browser,
    # it is a failure.
    reason = missing()
    if reason:
        print(f"browser tests not run: {reason}", file=sys.stderr)
        sys.exit(1 if os.environ.get("CI") else 77)
    unittest.main(verbosity=2)
