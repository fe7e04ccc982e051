#!/usr/bin/env python3
"""drill-web figures, side by side with the same drill on a pseudo-terminal of
its own, in one run:

- bytes per second per session at the answer wait (Analogy, group A,
  question 1), over the WebSocket (frame headers included) and on the terminal;
- key to complete screen ("N" at the quit question), through the server and on
  the terminal directly (median of --keys presses);
- N sessions at once at the answer wait (the load client below): the server's
  CPU and memory, the sessions' memory, and memory per session.

Both sides run LOBBY in a folder linking the same courseware and are driven
with the same keys. Every figure is printed as a `name: value` line.

  bench/web/web_probe.py --bin build/bin --courseware build/courseware
"""

import argparse
import os
import re
import shutil
import signal
import socket
import struct
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "probe"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "web", "tests"))

import probe  # noqa: E402  (the terminal probe: sessions on pseudo-terminals, pump, usage)
from probe import Session, key_latency, median, now, pss_kb, pump, usage, wait_quiet  # noqa: E402
from webserver import WebServer  # noqa: E402
from wsclient import OP_BINARY, OP_CLOSE, OP_PING, OP_PONG, WsClient  # noqa: E402

QUESTION = "QUESTION 1"


class WsSession(WsClient):
    """A session through drill-web with the interface of the probe's Session:
    `fd`, `read(t)`, `write`, `total` (bytes received on the WebSocket, frame
    headers included), `raw` (the terminal bytes) and `last`."""

    def __init__(self, port, pid_of=None):
        super().__init__(port)
        if self.status != 101:
            raise RuntimeError(f"drill-web refused the session ({self.status})")
        self.sock.setblocking(False)
        self.fd = self.sock.fileno()
        self.raw = bytearray()
        self.frames = bytearray(self.buffer)  # frames that came with the handshake
        self.total = len(self.buffer)
        self.last = None
        self.keep = True
        self._parse()  # (the server's first message may come with the handshake)

    def read(self, t):
        try:
            data = self.sock.recv(65536)
        except BlockingIOError:
            return
        except OSError:
            data = b""
        if not data:
            self.fd = None
            return
        self.total += len(data)
        self.last = t
        self.frames += data
        self._parse()

    def _parse(self):
        while len(self.frames) >= 2:
            n = self.frames[1] & 0x7F
            head = 2 + (2 if n == 126 else 8 if n == 127 else 0)
            if len(self.frames) < head:
                return
            if n == 126:
                n = struct.unpack(">H", self.frames[2:4])[0]
            elif n == 127:
                n = struct.unpack(">Q", self.frames[2:10])[0]
            if len(self.frames) < head + n:
                return
            opcode = self.frames[0] & 0x0F
            payload = bytes(self.frames[head:head + n])
            del self.frames[:head + n]
            if opcode == OP_PING:
                self.frame(OP_PONG, payload)
            elif opcode == OP_CLOSE:
                self.fd = None
                return
            elif self.keep:
                self.raw += payload

    def text_since(self, offset):
        return probe.plain_text(bytes(self.raw[offset:]))

    def write(self, data):
        self.sock.setblocking(True)
        self.frame(OP_BINARY, data)
        self.sock.setblocking(False)

    def end(self):
        self.drop()


def page_count(path):
    with open(path, "rb") as f:
        found = re.match(rb"[ \r\n]*\"?\s*(\d+)", f.read(64))
    return int(found.group(1)) if found else 0


def wait_all(sessions, text, timeout=60.0):
    offsets = {id(s): 0 for s in sessions}
    ok = probe.wait_until(sessions, lambda: all(text in s.text_since(offsets[id(s)])
                                                for s in sessions), timeout)
    if not ok:
        missing = sum(text not in s.text_since(0) for s in sessions)
        raise RuntimeError(f"{missing} of {len(sessions)} sessions never showed {text!r}")


def to_answer_wait(sessions, pages, spread=0.0):
    """LOBBY -> Analogy -> group A -> its message pages -> question 1, all
    sessions in step; then the quit question and "N" (restart_timers)."""
    wait_all(sessions, "Main Menu")
    for s in sessions:
        s.raw.clear()
        s.write(b"c")
    wait_all(sessions, "Return to Main Menu")
    for s in sessions:
        s.raw.clear()
        s.write(b"a")
    for _ in range(pages):
        pump(sessions, 0.3 if len(sessions) > 1 else 0.1)
        for s in sessions:
            s.write(b" ")
    wait_all(sessions, QUESTION)
    restart_timers(sessions, spread)


def restart_timers(sessions, spread=0.0):
    """The quit question and "N" in every session, which restarts its timer
    bar; with `spread`, the sessions' "N" keys are spread evenly over that
    many seconds, so their clocks and markers tick at different moments, as
    students' do."""
    pump(sessions, 0.1)
    for s in sessions:
        s.raw.clear()
        s.write(b"\x1b")
    wait_all(sessions, "Quit to main menu")
    t0 = now()
    for i, s in enumerate(sessions):
        pump(sessions, max(0.0, t0 + spread * i / len(sessions) - now()))
        s.write(b"n")
    pump(sessions, 0.3)


def lobby_on_pty(bindir, courseware, work):
    """LOBBY on a pseudo-terminal of its own, in a folder that links the
    courseware, with the environment drill-web gives a session."""
    folder = tempfile.mkdtemp(prefix="pty-session-", dir=work)
    for name in os.listdir(courseware):
        path = os.path.join(courseware, name)
        if "." not in name and os.path.isfile(path):
            os.symlink(os.path.abspath(path), os.path.join(folder, name))
    saved = dict(os.environ)
    os.environ.clear()
    os.environ.update({"PATH": bindir})
    try:
        s = Session([os.path.join(bindir, "LOBBY")], folder)
    finally:
        os.environ.clear()
        os.environ.update(saved)
    return s


def bytes_window(s, window):
    before = s.total
    t0 = now()
    pump([s], window)
    return (s.total - before) / (now() - t0)


def latencies(s, keys):
    found = []
    for _ in range(keys):
        s.write(b"\x1b")
        probe.wait_text(s, "Quit to main menu", len(s.raw) - 1 if s.raw else 0)
        ms = key_latency(s, b"n")
        if ms is not None:
            found.append(ms)
    return median(found) if found else None


def session_pids(server_pid):
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == server_pid:
                        pids.append(int(entry))
            except (OSError, ValueError):
                pass
    return pids


def show(name, value):
    probe.show(name, value)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", required=True, help="folder of drill-web, LOBBY and the drills")
    parser.add_argument("--courseware", required=True)
    parser.add_argument("--window", type=float, default=10.0, help="seconds per wait")
    parser.add_argument("--keys", type=int, default=8, help="presses per latency figure")
    parser.add_argument("--sessions", type=int, default=200)
    args = parser.parse_args()
    bindir = os.path.abspath(args.bin)
    os.environ["DRILL_WEB"] = os.path.join(bindir, "drill-web")
    import webserver
    webserver.DRILL_WEB = os.environ["DRILL_WEB"]
    pages = page_count(os.path.join(args.courseware, "MESS2B10"))
    work = tempfile.mkdtemp(prefix="web-probe.")
    n = args.sessions
    exit_ms = None
    # A dropped session is not held, so each phase starts with every place free.
    server = WebServer("--max-sessions", str(max(n, 1)), "--per-address", str(max(n, 1)),
                       "--resume-seconds", "0", "--courseware", os.path.abspath(args.courseware))
    try:
        # One session each way.
        direct = lobby_on_pty(bindir, args.courseware, work)
        to_answer_wait([direct], pages)
        web = WsSession(server.port)
        to_answer_wait([web], pages)
        restart_timers([direct, web])
        direct_bps = bytes_window(direct, args.window)
        restart_timers([web])
        web_bps = bytes_window(web, args.window)
        show("web.answer_wait.pty_bytes_per_s", direct_bps)
        show("web.answer_wait.ws_bytes_per_s", web_bps)
        show("ratio.web.answer_wait.bytes", probe.ratio(web_bps, direct_bps))

        restart_timers([direct, web])
        direct_ms = latencies(direct, args.keys)
        web_ms = latencies(web, args.keys)
        show("web.key_to_screen.pty_ms", direct_ms)
        show("web.key_to_screen.ws_ms", web_ms)
        if direct_ms is not None and web_ms is not None:
            show("web.key_to_screen.added_ms", web_ms - direct_ms)
        direct.end()
        web.end()
        time.sleep(0.5)

        # Many sessions at once.
        if n:
            idle = usage(server.proc.pid)
            sessions = [WsSession(server.port) for _ in range(n)]
            for s in sessions:
                s.keep = True
            to_answer_wait(sessions, pages, spread=1.0)
            for s in sessions:
                s.keep = False
                s.raw.clear()
            pids = session_pids(server.proc.pid)
            drills_before = sum(usage(p)["cpu_ns"] for p in pids)
            before = usage(server.proc.pid)
            received = sum(s.total for s in sessions)
            t0 = now()
            pump(sessions, args.window)
            span = now() - t0
            after = usage(server.proc.pid)
            drills_after = sum(usage(p)["cpu_ns"] for p in pids)
            received = sum(s.total for s in sessions) - received
            pss = sum(pss_kb(p) for p in pids)
            show(f"web.{n}.sessions_running", len(pids))
            show(f"web.{n}.server_cpu_pct", (after["cpu_ns"] - before["cpu_ns"]) / 1e9 / span * 100)
            show(f"web.{n}.sessions_cpu_pct", (drills_after - drills_before) / 1e9 / span * 100)
            show(f"web.{n}.server_wakeups_per_s", (after["wakeups"] - before["wakeups"]) / span)
            show(f"web.{n}.server_rss_kb", after["rss_kb"])
            show(f"web.{n}.server_rss_idle_kb", idle["rss_kb"])
            show(f"web.{n}.server_hwm_kb", after["hwm_kb"])
            show(f"web.{n}.server_kb_per_session", (after["rss_kb"] - idle["rss_kb"]) / n)
            show(f"web.{n}.sessions_pss_kb", pss)
            show(f"web.{n}.memory_per_session_kb", (pss + after["rss_kb"] - idle["rss_kb"]) / n)
            show(f"web.{n}.ws_bytes_per_s", received / span)
            show(f"web.{n}.ws_bytes_per_s_per_session", received / span / n)
            # SIGTERM with every session open: the time to exit, and what is left.
            root = server.work_root()
            t0 = now()
            server.proc.send_signal(signal.SIGTERM)
            status = server.proc.wait(10)
            exit_ms = (now() - t0) * 1000
            show(f"web.{n}.sigterm_exit_ms", exit_ms)
            show(f"web.{n}.sigterm_exit_status", status)
            show(f"web.{n}.sigterm_left_folders", int(os.path.exists(root)))
            show(f"web.{n}.sigterm_left_processes", sum(os.path.exists(f"/proc/{p}") for p in pids))
            for s in sessions:
                s.end()
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    target = lambda name, ok: show(f"target.{name}", "met" if ok else "missed")
    target("web.answer_wait.bytes", web_bps <= 1.5 * direct_bps)
    if n:
        target(f"web.{n}.sigterm_exit", exit_ms is not None and exit_ms <= 1000)
    if direct_ms is not None and web_ms is not None:
        target("web.key_to_screen", web_ms - direct_ms <= 1.0)


if __name__ == "__main__":
    main()
