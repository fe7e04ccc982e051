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
class Browser(unittest.TestCase):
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
        self.assertIn("ended with status 1", self.server.log())

        # With the server gone, a new session cannot be opened, and the page
        # says so (no connection was made, so none was lost).
        self.server.stop()
        self.type(Keys.ENTER)
        wait_until(lambda: self.session_state() == "ended", 10, "the page to give up")
        self.assertIn("Cannot reach the drills", self.browser.find_element("id", "notice-text").text)


if __name__ == "__main__":
    # Run as a script by ctest: a missing browser is a skip that ctest shows
    # (exit 77) with its reason; under CI, where setup installs the browser,
    # it is a failure.
    reason = missing()
    if reason:
        print(f"browser tests not run: {reason}", file=sys.stderr)
        sys.exit(1 if os.environ.get("CI") else 77)
    unittest.main(verbosity=2)
