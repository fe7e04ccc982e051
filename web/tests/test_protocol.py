"""drill-web without a browser: what a session is on the machine, how it ends
(and says so), what the server refuses (other origins, text and oversized
messages, too many sessions, idle sessions, incomplete courseware), resuming
a dropped session, the student's time zone, SIGTERM with sessions open, and
keys that try to reach a shell."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import termios
import signal
import socket
import struct
import time
import unittest

from webserver import DRILL_WEB, WebServer, wait_until
from wsclient import OP_BINARY, OP_CLOSE, OP_CONT, OP_TEXT, Closed, WsClient

COURSEWARE = os.environ.get("COURSEWARE", "")


def content_file_names():
    """The files the drills open, from the build's list of the editions
    (editions.tsv: a header line, then one line a group)."""
    with open(os.environ["EDITIONS_LIST"], encoding="utf-8") as f:
        header, *rows = f.read().splitlines()
    names = set()
    for row in rows:
        group = dict(zip(header.split("\t"), row.split("\t")))
        names.update(name for name in (group["file"], group["message"]) if name)
    return names
MENU = b"Main Menu"
ANALOGY_MENU = b"Verbal Skill Building: Analogy"
PROGRAMS = {"LOBBY", "DRILLA", "DRILLB"}


class Session:
    """One client session and what it has received."""

    def __init__(self, server, **kwargs):
        self.ws = WsClient(server.port, **kwargs)
        self.seen = b""
        self.control = []  # the server's control messages (text), decoded
        self.closed = None

    def take(self):
        data = self.ws.recv()
        if self.ws.opcode == OP_TEXT:
            self.control.append(json.loads(data))
        else:
            self.seen += data

    def until(self, text, timeout=10):
        deadline = time.monotonic() + timeout
        self.ws.sock.settimeout(timeout)
        while text not in self.seen:
            if time.monotonic() > deadline:
                raise AssertionError(f"{text!r} not seen; got {self.seen[-300:]!r}")
            self.take()
        return self.seen

    @property
    def token(self):
        return self.control[-1]["resume"] if self.control else None

    def keys(self, data):
        self.seen = b""
        self.ws.send(data)

    def end(self, timeout=10):
        """Reads until the server closes; returns the close code."""
        self.ws.sock.settimeout(timeout)
        try:
            while True:
                self.take()
        except Closed as closed:
            self.closed = closed.code
        except OSError:
            self.closed = "reset"
        return self.closed


@unittest.skipUnless(os.path.isfile(DRILL_WEB) and os.path.isdir(COURSEWARE),
                     "drill-web or the built courseware is missing (DRILL_WEB, COURSEWARE)")
class Protocol(unittest.TestCase):
    args = ()

    def setUp(self):
        self.server = WebServer(*self.args)
        self.addCleanup(self.server.stop)

    def session(self, **kwargs):
        s = Session(self.server, **kwargs)
        self.addCleanup(s.ws.sock.close)
        self.assertEqual(s.ws.status, 101, self.server.log())
        return s

    def leader(self):
        children = wait_until(self.server.children, what="the session's process")
        self.assertEqual(len(children), 1, children)
        return next(iter(children))


class SessionLife(Protocol):
    args = ("--resume-seconds", "0")  # a dropped connection ends its session

    def test_private_session_of_lobby_then_leaving_cleans_up(self):
        s = self.session()
        s.until(MENU)
        pid = self.leader()
        folders = self.server.folders()
        self.assertEqual(len(folders), 1)
        folder = folders[0]
        # Links to every content file, and nothing else yet.
        links = sorted(os.listdir(folder))
        # (A SWITCH left in the built courseware by hand is not content.)
        self.assertEqual(links, sorted(n for n in os.listdir(COURSEWARE) if n in content_file_names()
                                       and os.path.isfile(os.path.join(COURSEWARE, n))))
        for name in links:
            self.assertEqual(os.readlink(os.path.join(folder, name)),
                             os.path.join(os.path.realpath(COURSEWARE), name))
        # LOBBY itself, leading a session and group of its own, in the folder,
        # with the clean environment and the limits.
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        self.assertEqual((int(fields[2]), int(fields[3])), (pid, pid))
        self.assertEqual(os.readlink(f"/proc/{pid}/cwd"), folder)
        with open(f"/proc/{pid}/environ", "rb") as f:
            env = dict(e.split(b"=", 1) for e in f.read().split(b"\0") if e)
        self.assertEqual(env, {b"TERM": b"xterm-256color", b"LANG": b"C.UTF-8",
                               b"HOME": folder.encode(), b"DRILL_WEB_SESSION": b"1",
                               b"DRILL_SOUND": b"page",
                               b"PATH": os.path.dirname(os.path.realpath(DRILL_WEB)).encode()})
        with open(f"/proc/{pid}/limits") as f:
            limits = {line[:26].strip(): line[26:47].strip() for line in f.readlines()[1:]}
        self.assertEqual(limits["Max cpu time"], "600")
        self.assertEqual(limits["Max file size"], str(64 << 10))
        self.assertEqual(limits["Max open files"], "64")
        self.assertEqual(limits["Max core file size"], "0")
        self.assertNotEqual(limits["Max processes"], "unlimited")
        self.assertEqual(os.path.realpath(f"/proc/{pid}/exe"),
                         os.path.join(os.path.dirname(os.path.realpath(DRILL_WEB)), "LOBBY"))

        # Leaving the drills ends the session: the page is told, nothing is left.
        s.keys("\x1b")
        s.until(b"[Y/N]?")  # the question, not the menu's "[Esc] Leave the drills"
        s.keys("y")
        self.assertEqual(s.end(), 1000)
        self.server.assert_clean(self)
        wait_until(lambda: "ended after" in self.server.log(), what="the end line")
        self.assertRegex(self.server.log(),
                         r"session 1 from 127\.0\.0\.1 started\n.*session 1 from 127\.0\.0\.1 "
                         r"ended after \d+ s: left the drills")

    def test_browser_going_first_hangs_up_and_cleans_up(self):
        for how in ("close", "drop"):
            with self.subTest(how=how):
                s = self.session()
                s.until(MENU)
                s.keys("c")  # into a drill, so the drill is hung up, not only LOBBY
                s.until(ANALOGY_MENU)
                self.leader()
                s.ws.close() if how == "close" else s.ws.drop()
                self.server.assert_clean(self)
        log = self.server.log()
        self.assertIn("closed by the browser", log)
        self.assertIn("connection lost", log)

    def test_bytes_pass_untouched_both_ways_in_fragments(self):
        s = self.session()
        s.until(MENU)
        # "c" sent as a fragmented message: the server joins the pieces.
        s.seen = b""
        s.ws.frame(OP_BINARY, b"", fin=False)
        s.ws.frame(OP_CONT, b"c", fin=True)
        s.until(ANALOGY_MENU)
        # Terminal output arrives as binary messages; glyphs as UTF-8.
        s.seen.decode("utf-8")


def to_first_question(s):
    """From LOBBY's menu into group A of Analogy, past its message pages."""
    s.until(MENU)
    s.keys("c")
    s.until(ANALOGY_MENU)
    s.keys("a")
    s.until(b"Hit any key")
    with open(os.path.join(COURSEWARE, "MESS2B10"), "rb") as f:  # its count of pages
        pages = int(re.match(rb"[ \r\n]*\"?\s*(\d+)", f.read(64)).group(1))
    for _ in range(pages):  # each page repaints what differs, so any output will do
        time.sleep(0.2)
        s.keys(" ")
        s.take()
    s.until(b"QUESTION 1")


class Endings(Protocol):
    def test_a_failing_drill_closes_with_its_own_code_after_the_reap(self):
        def missing_file(s, pid):  # Analogy cannot start: status 1
            folder = self.server.folders()[0]
            for name in ("SK2B1", "MESS2B10"):
                os.unlink(os.path.join(folder, name))
            s.keys("c")

        def killed(s, pid):
            os.kill(pid, signal.SIGKILL)

        for name, cause, how in [("status", missing_file, "the drills ended with status 1"),
                                 ("signal", killed, "the drills ended by signal 9")]:
            with self.subTest(name):
                s = self.session()
                s.until(MENU)
                cause(s, self.leader())
                self.assertEqual(s.end(), 4005)
                self.server.assert_clean(self)
                wait_until(lambda: how in self.server.log(), what=how)


@unittest.skipUnless(os.path.isfile(DRILL_WEB) and os.path.isdir(COURSEWARE),
                     "drill-web or the built courseware is missing (DRILL_WEB, COURSEWARE)")
class Courseware(unittest.TestCase):
    """A chosen courseware may be partial, as for `drill --courseware`: its
    files are checked, and the built courseware fills in the rest."""

    def folder_with(self, name, data):
        folder = tempfile.mkdtemp(prefix="drill-web-courseware.")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        return folder

    def test_a_faulty_file_is_refused_at_start_by_name(self):
        folder = self.folder_with("VRB2A1", b"\x00 not a content file\n")
        run = subprocess.run([DRILL_WEB, "--listen", "127.0.0.1:0", "--courseware", folder],
                             capture_output=True, text=True, timeout=20)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn(os.path.join(folder, "VRB2A1") + ":", run.stderr)
        self.assertIn("cannot be served", run.stderr)
        self.assertNotIn("listening", run.stderr)

    def test_a_partial_folder_is_filled_in_from_the_built_courseware(self):
        with open(os.path.join(COURSEWARE, "VRB2A1"), "rb") as f:
            folder = self.folder_with("VRB2A1", f.read())
        server = WebServer("--courseware", folder)
        self.addCleanup(server.stop)
        s = Session(server)
        self.addCleanup(s.ws.sock.close)
        s.until(MENU)
        session = server.folders()[0]
        self.assertEqual(os.readlink(os.path.join(session, "VRB2A1")),
                         os.path.join(os.path.realpath(folder), "VRB2A1"))
        self.assertEqual(os.readlink(os.path.join(session, "SK2B1")),
                         os.path.join(os.path.realpath(COURSEWARE), "SK2B1"))


class Resume(Protocol):
    args = ("--allow-origin", "https://drills.example.org")

    def resume(self, token, **kwargs):
        return self.session(path=f"/session?resume={token}", **kwargs)

    def test_dropped_mid_question_resumes_on_the_same_screen(self):
        s = self.session()
        to_first_question(s)
        first = s.token
        self.assertRegex(first, r"^[A-Za-z0-9-]+\.1\.[0-9a-f]{64}$")
        pid = self.leader()
        from test_browser import ANALOGY_KEY  # the answers of group A
        wrong = "ABCDE"[("ABCDE".index(ANALOGY_KEY[0]) + 1) % 5]
        s.keys(wrong.lower())
        s.until(f"({wrong}) Wrong.".encode())
        s.ws.drop()
        wait_until(lambda: "held: connection lost" in self.server.log(), what="the hold")

        back = self.resume(first)
        back.until(f"({wrong}) Wrong.".encode())  # the whole screen again, marks and all
        self.assertIn(b"QUESTION 1", back.seen)
        self.assertEqual(back.control[0].get("resumed"), True)
        self.assertNotEqual(back.token, first)  # a new token at each resume
        self.assertEqual(self.leader(), pid)
        self.assertEqual(len(self.server.folders()), 1)
        back.keys(" ")  # and the drill goes on
        back.until(b"EXPLANATION OF INCORRECT ANSWER")

        # A resume takes over from a connection not yet seen to have dropped.
        again = self.resume(back.token)
        again.until(b"EXPLANATION OF INCORRECT ANSWER")
        self.assertIn(back.end(), (None, "reset"))
        self.assertEqual(self.leader(), pid)

        # A used token, a wrong one, and one from another origin start new sessions.
        for name, token, origin in [("used", first, None),
                                    ("wrong", again.token[:-4] + "0000", None),
                                    ("other origin", again.token, "https://drills.example.org")]:
            with self.subTest(name):
                other = self.resume(token, origin=origin)
                other.until(MENU)
                self.assertNotIn("resumed", other.control[0])
                self.assertEqual(len(self.server.folders()), 2)
                other.ws.close()
                wait_until(lambda: len(self.server.folders()) == 1, what="the new session to go")
        self.assertEqual(self.leader(), pid)


class ResumeRunsOut(Protocol):
    args = ("--resume-seconds", "1", "--idle-seconds", "3")

    def test_a_hold_ends_at_its_grace_time_and_at_the_idle_limit(self):
        s = self.session()
        s.until(MENU)
        token = s.token
        s.ws.drop()
        self.server.assert_clean(self)
        self.assertIn("not resumed", self.server.log())
        late = self.session(path=f"/session?resume={token}")
        late.until(MENU)
        self.assertNotIn("resumed", late.control[0])

        # The idle limit ends a held session too.
        self.server.stop()
        self.server = WebServer("--resume-seconds", "60", "--idle-seconds", "1")
        self.addCleanup(self.server.stop)
        s = self.session()
        s.until(MENU)
        s.ws.drop()
        self.server.assert_clean(self)
        self.assertIn(": idle", self.server.log())


class TimeZone(Protocol):
    def test_the_pages_zone_when_the_system_has_it(self):
        from urllib.parse import quote
        for zone, want in [("Europe/Paris", b"Europe/Paris"), ("Etc/GMT+5", b"Etc/GMT+5"),
                           ("../../../etc/passwd", None), ("/etc/localtime", None),
                           ("Mars/Olympus", None), ("Europe/" + "x" * 80, None),
                           ("zone1970.tab", None), ("Europe", None)]:
            with self.subTest(zone=zone):
                s = self.session(path="/session?tz=" + quote(zone, safe=""))
                s.until(MENU)
                with open(f"/proc/{self.leader()}/environ", "rb") as f:
                    env = dict(e.split(b"=", 1) for e in f.read().split(b"\0") if e)
                self.assertEqual(env.get(b"TZ"), want)
                s.ws.close()
                self.server.assert_clean(self)


class Refusals(Protocol):
    args = ("--allow-origin", "https://drills.example.org", "--resume-seconds", "0")

    def test_upgrade_refused_unless_from_the_servers_own_page(self):
        port = self.server.port
        for origin, status in [("", 403), ("http://evil.example", 403),
                               (f"http://127.0.0.1:{port + 1}", 403), ("null", 403),
                               (f"http://localhost:{port}", 101),
                               ("https://drills.example.org", 101)]:
            with self.subTest(origin=origin):
                ws = WsClient(port, origin=origin)
                self.assertEqual(ws.status, status)
                ws.drop()
        self.server.assert_clean(self)

    def test_text_and_oversized_messages_end_the_session(self):
        cases = [
            ("text frame", lambda ws: ws.frame(OP_TEXT, b"c"), 1008),
            ("oversized", lambda ws: ws.send(b"c" * 5000), 1009),
            ("oversized in fragments",
             lambda ws: [ws.frame(OP_BINARY if i == 0 else OP_CONT, b"x" * 1000, fin=i == 9)
                         for i in range(10)], 1009),
            ("huge length", lambda ws: ws.sock.sendall(bytes([0x82, 0xFF]) + (1 << 40).to_bytes(
                8, "big") + b"\0\0\0\0"), 1009),
        ]
        for name, attack, code in cases:
            with self.subTest(name):
                s = self.session()
                s.until(MENU)
                try:
                    attack(s.ws)
                except OSError:  # the server may close before all of it is sent
                    pass
                self.assertEqual(s.end(), code)
                self.server.assert_clean(self)


class Page(Protocol):
    def test_serves_the_page_and_nothing_else(self):
        import http.client
        cases = [("GET", "/", 200, "text/html"), ("GET", "/xterm.js", 200, "text/javascript"),
                 ("GET", "/page.js", 200, "text/javascript"), ("GET", "/xterm.css", 200, "text/css"),
                 ("HEAD", "/", 200, "text/html"), ("GET", "/../index.html", 404, "text/plain"),
                 ("GET", "/index.html", 404, "text/plain"), ("POST", "/", 405, "text/plain"),
                 ("GET", "/session", 426, "text/plain")]
        for method, path, status, kind in cases:
            with self.subTest(method=method, path=path):
                conn = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=5)
                conn.request(method, path)
                reply = conn.getresponse()
                body = reply.read()
                conn.close()
                self.assertEqual(reply.status, status)
                self.assertTrue(reply.getheader("Content-Type").startswith(kind))
                if path == "/" and method == "GET":
                    self.assertIn(b'src="xterm.js"', body)
                    self.assertIn("default-src 'self'", reply.getheader("Content-Security-Policy"))
                if method == "HEAD":
                    self.assertEqual(body, b"")


class Proxy(Protocol):
    args = ("--per-address", "1", "--trusted-proxy", "127.0.0.1")

    def test_client_address_from_a_trusted_proxy_only(self):
        real = lambda ip: {"headers": [f"X-Real-IP: {ip}"]}
        self.session(**real("198.51.100.1")).until(MENU)
        self.session(**real("198.51.100.2")).until(MENU)
        self.assertEqual(self.session(**real("198.51.100.1")).end(), 4002)
        # From an address that is no trusted proxy, the header is not believed.
        spoof = self.session(source="127.0.0.2", **real("198.51.100.3"))
        spoof.until(MENU)
        self.assertEqual(self.session(source="127.0.0.2", **real("198.51.100.4")).end(), 4002)
        self.assertIn("session 1 from 198.51.100.1 started", self.server.log())
        self.assertIn("from 127.0.0.2 started", self.server.log())


class Limits(Protocol):
    args = ("--max-sessions", "3", "--per-address", "2")

    def test_session_and_per_address_limits(self):
        # Failed handshakes hold no place.
        for _ in range(3):
            with socket.create_connection(("127.0.0.1", self.server.port), timeout=5) as bad:
                bad.sendall(b"GET /session HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
                            b"Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                            b"Origin: http://127.0.0.1:%d\r\n\r\n" % self.server.port)
                self.assertIn(b" 400 ", bad.recv(4096))
        a1, a2 = self.session(), self.session()
        a1.until(MENU), a2.until(MENU)
        self.assertEqual(self.session().end(), 4002)  # a third from 127.0.0.1
        b1 = self.session(source="127.0.0.2")
        b1.until(MENU)
        full = self.session(source="127.0.0.3")
        self.assertEqual(full.end(), 4001)
        self.assertEqual(len(self.server.children()), 3)
        # A place comes free when a session ends.
        a1.ws.close()
        wait_until(lambda: len(self.server.children()) == 2, what="a session to end")
        self.session(source="127.0.0.3").until(MENU)

    def test_past_what_the_machine_can_hold_the_page_is_told_it_is_full(self):
        # Out of descriptors (as out of pseudo-terminals or processes), the
        # server stays up and refuses with "full".
        self.server.stop()
        self.server = WebServer("--max-sessions", "100", "--per-address", "100",
                                wrapper=("prlimit", "--nofile=24:24"))
        self.addCleanup(self.server.stop)
        codes = []
        for _ in range(12):
            s = self.session()
            try:
                s.until(MENU)
                codes.append("open")
            except Closed as closed:
                codes.append(closed.code)
        self.assertIn("open", codes)
        self.assertEqual(set(codes[codes.index(4001):]), {4001}, codes)
        self.assertIsNone(self.server.proc.poll())
        self.assertIn("the limits allow", self.server.log())
        # The sessions that could not start left no folder behind.
        self.assertEqual(len(self.server.folders()), codes.count("open"), self.server.log())
        self.assertNotIn("cannot remove", self.server.log())


class Idle(Protocol):
    args = ("--idle-seconds", "1")

    def test_session_without_keys_is_ended_and_keys_keep_it(self):
        s = self.session()
        s.until(MENU)
        for _ in range(6):  # keys every 0.4 s keep it open past the idle time
            time.sleep(0.4)
            s.ws.send("x")  # refused by LOBBY with a click, but a key all the same
        self.assertEqual(len(self.server.children()), 1)
        self.assertEqual(s.end(), 4003)
        self.server.assert_clean(self)
        self.assertIn("ended after", self.server.log())
        self.assertIn(": idle", self.server.log())


class Stopping(Protocol):
    def test_sigterm_with_sessions_open(self):
        sessions = [self.session() for _ in range(3)]
        for s in sessions:
            s.until(MENU)
        sessions[0].keys("c")
        sessions[0].until(ANALOGY_MENU)
        root = self.server.work_root()
        self.assertEqual(len(self.server.folders()), 3)
        self.server.proc.send_signal(signal.SIGTERM)  # (bench/web times the exit)
        self.assertEqual(self.server.proc.wait(10), 0)
        for s in sessions:
            self.assertIn(s.end(), (1001, None, "reset"))
        self.assertFalse(os.path.exists(root), "the sessions' folder is left")
        self.assertEqual(self.server.children(), {})
        # Nothing listens any more.
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", self.server.port), timeout=1)


def owner_of(pid):
    """What a work folder's owner file says of process `pid`."""
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    return f"{pid} {stat[stat.rindex(')') + 2:].split()[19]}\n"


class WorkFolders(unittest.TestCase):
    def test_hang_up_and_quit_end_the_server_as_sigterm_does(self):
        for sig in (signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal.Signals(sig).name):
                server = WebServer()
                self.addCleanup(server.stop)
                s = Session(server)
                s.until(MENU)
                root = server.work_root()
                server.proc.send_signal(sig)
                self.assertEqual(server.proc.wait(10), 0)
                self.assertIn(s.end(), (1001, None, "reset"))
                self.assertFalse(os.path.exists(root), "the sessions' folder is left")

    def test_sigusr1_writes_a_status_line_and_ends_nothing(self):
        server = WebServer()
        self.addCleanup(server.stop)
        s = Session(server)
        s.until(MENU)
        server.proc.send_signal(signal.SIGUSR1)
        wait_until(lambda: "status: 1 sessions open" in server.log(), what="the status line")
        s.keys(b"c")
        s.until(ANALOGY_MENU)
        self.assertIsNone(server.proc.poll())

    def test_folders_left_by_servers_that_died_go_at_the_next_start(self):
        killed = WebServer()
        s = Session(killed)
        s.until(MENU)
        left = killed.work_root()
        killed.proc.kill()  # SIGKILL: nothing can clean up
        killed.proc.wait()
        self.assertTrue(killed.folders() or os.listdir(left))
        tmp = killed.tmp
        # Beside it: a folder of no known owner (kept), and one whose owner
        # process runs but is no drill-web (its id used again: removed).
        os.mkdir(os.path.join(tmp, "drill-web.unowned"))
        reused = os.path.join(tmp, "drill-web.reused")
        os.mkdir(reused)
        with open(os.path.join(reused, "owner"), "w") as owner:
            owner.write(owner_of(os.getpid()))
        server = WebServer(tmp=tmp)
        self.addCleanup(server.stop)
        wait_until(lambda: not os.path.exists(left) and not os.path.exists(reused),
                   what="the abandoned folders to go")
        self.assertTrue(os.path.isdir(os.path.join(tmp, "drill-web.unowned")))
        self.assertTrue(os.path.isdir(server.work_root()))
        self.assertIn(f"left by drill-web {killed.proc.pid}, which is no longer running",
                      server.log())

    def test_a_work_folder_removed_while_running_is_made_again(self):
        server = WebServer()
        self.addCleanup(server.stop)
        shutil.rmtree(server.work_root())  # a cleaner of old temporary files
        s = Session(server)
        s.until(MENU)
        self.assertEqual(len(server.folders()), 1)


class Floods(Protocol):
    args = ("--max-sessions", "1")

    def test_a_refused_upgrade_lets_go_of_its_socket_answered_or_not(self):
        self.session().until(MENU)
        refused = WsClient(self.server.port)
        self.assertEqual(refused.status, 101)
        opcode, payload = refused.read_frame()  # the close, never answered
        self.assertEqual((opcode, struct.unpack(">H", payload[:2])[0]), (OP_CLOSE, 4001))
        started = time.monotonic()
        refused.sock.settimeout(10)
        try:
            while refused.sock.recv(4096):  # still sending would not keep it either
                refused.sock.sendall(refused_frame())
        except OSError:
            pass
        # Let go within about a second of the close frame, not at the 30 s of
        # a close handshake.
        self.assertLess(time.monotonic() - started, 5)

    def test_one_client_cannot_hold_every_page_connection(self):
        idle = []
        try:
            for _ in range(LIMIT_PER_NETWORK + 5):
                idle.append(socket.create_connection(("127.0.0.1", self.server.port), timeout=5))
            # Past its cap, the flooding client's connections are closed unread...
            idle[-1].settimeout(5)
            self.assertEqual(idle[-1].recv(1), b"")
            # ...while a visitor from another address is still served.
            other = socket.create_connection(("127.0.0.1", self.server.port), timeout=5,
                                             source_address=("127.0.0.2", 0))
            other.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            self.assertTrue(other.recv(64).startswith(b"HTTP/1.1 200"))
            other.close()
        finally:
            for s in idle:
                s.close()


def refused_frame():
    return bytes([0x82, 0x81]) + os.urandom(4) + b"x"  # a masked binary frame of one byte


# limits::kHttpConnectionsPerNetwork: six a browser, for a class of forty.
LIMIT_PER_NETWORK = 6 * 40


class FlowControl(Protocol):
    def test_ctrl_s_stops_nothing(self):
        s = self.session()
        s.until(MENU)
        with open(f"/proc/{self.leader()}/fd/0", "rb") as tty:  # the session's terminal
            modes = termios.tcgetattr(tty)
        self.assertFalse(modes[0] & termios.IXON, "the terminal starts without flow control")
        s.keys(b"\x13")  # Ctrl-S, then a key the menu answers
        s.keys(b"c")
        s.until(ANALOGY_MENU)


class NoWayToAShell(Protocol):
    def assert_only_programs(self):
        names = set(self.server.in_sessions().values())
        self.assertLessEqual(names, PROGRAMS, f"unexpected processes: {names}")

    def test_control_keys_escape_sequences_and_floods(self):
        flood = b"sh -c id; /bin/sh -i; exec bash\r\n" * 120  # about 4 KiB
        attempts = [
            ("Ctrl-Z", b"\x1a"),
            ("Ctrl-\\", b"\x1c"),
            ("Ctrl-C", b"\x03"),
            ("escape sequences",
             b"\x1b]0;title\x07\x1b[6n\x1bP+q544e\x1b\\\x1b[200~!sh\x1b[201~\x1b[?1049l\x1bc"),
            ("paste flood", flood[:4000]),
        ]
        for name, data in attempts:
            with self.subTest(name):
                s = self.session()
                s.until(MENU)
                s.keys("c")
                s.until(ANALOGY_MENU)
                if name == "paste flood":
                    for _ in range(50):
                        s.ws.send(data)
                else:
                    s.ws.send(data)
                time.sleep(0.3)
                self.assert_only_programs()
                if name == "Ctrl-Z":  # not stopped: the drill still answers keys
                    s.keys("a")
                    s.until(b"Analogy")
                # Whatever state the drill is in, a closed page leaves nothing.
                s.ws.close()
                self.server.assert_clean(self)
        self.assertNotIn("cannot start", self.server.log())


if __name__ == "__main__":
    unittest.main(verbosity=2)
