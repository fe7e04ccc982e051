#!/usr/bin/env python3
"""drill-web with a classroom and more: N sessions open at once on one server
over loopback, each typing a key a second at the answer wait of Analogy,
group A, question 1 (Escape, then "N" a second later, and so on). The same
run measures 1 session first, on the same server, for comparison.

Figures, printed as `name: value` lines, for 1 and for N sessions:
- key to screen, p50 and p99, ms: from writing "N" at the quit question to
  the arrival of the frame that repaints the question (it holds the
  erase-below sequence that no clock tick writes);
- server CPU per key, ms: the server's CPU time over the typing window
  divided by the keys typed in it, gross (the clock ticks of every session
  included) and net (less the CPU of a window of the same length in which
  the sessions only wait);
- server memory per session, KiB: the server's resident memory with the
  sessions open, less its memory before any, divided by N.

The load is spread over --workers processes, so that the client's own delay
stays small beside the server's. Bounded in time: about 30 s to open and
prepare 1000 sessions, then a quiet window and a typing window of --window
seconds, for 1 session and for N.

  bench/web/classroom.py --bin build/bin --courseware build/courseware [--sessions 1000]
"""

import argparse
import multiprocessing
import os
import select
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "probe"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "web", "tests"))

from probe import now, show, usage  # noqa: E402
from web_probe import WsSession, page_count, to_answer_wait  # noqa: E402

QUIT_QUESTION = b"Quit to main menu"
REPAINTED = b"\x1b[J"  # the question back after "N"


def worker(port, count, pages, offset0, total, window, pipe):
    """Opens `count` sessions, takes them to the answer wait, reports ready,
    reads without typing until told the start time, then types a key a
    second in each for `window` seconds."""
    sessions = [WsSession(port) for _ in range(count)]
    for s in sessions:
        s.keep = True
    to_answer_wait(sessions, pages)
    pipe.send("ready")
    by_fd = {s.fd: s for s in sessions}
    poller = select.poll()
    for fd in by_fd:
        poller.register(fd, select.POLLIN)
    # The quiet window: the sessions wait, and their clocks tick.
    while not pipe.poll(0):
        for fd, _ in poller.poll(50):
            s = by_fd[fd]
            s.read(now())
            s.raw.clear()
    start = pipe.recv()
    # Session i types at start + (offset0 + i) / total within each second, so
    # the keys of all sessions are spread evenly over the second.
    due = [start + (offset0 + i) / total for i in range(count)]
    escape_next = [True] * count
    sent = [None] * count
    want = [None] * count
    latencies = []
    keys = 0
    end = start + window
    index = {id(s): i for i, s in enumerate(sessions)}
    while True:
        t = now()
        if t >= end:
            break
        wait = max(0.0, min(min(due), end) - t)
        for fd, _ in poller.poll(wait * 1000):
            s = by_fd[fd]
            at = now()
            s.read(at)
            i = index[id(s)]
            if want[i] is not None and want[i] in s.raw:
                if want[i] == REPAINTED:
                    latencies.append((at - sent[i]) * 1000)
                want[i] = None
            if len(s.raw) > 65536:
                del s.raw[:-4096]
        t = now()
        for i, s in enumerate(sessions):
            if due[i] <= t and t < end:
                s.raw.clear()
                key = b"\x1b" if escape_next[i] else b"n"
                want[i] = QUIT_QUESTION if escape_next[i] else REPAINTED
                escape_next[i] = not escape_next[i]
                sent[i] = now()
                s.write(key)
                keys += 1
                due[i] += 1.0
    pipe.send((latencies, keys))
    pipe.recv()  # "end"
    for s in sessions:
        s.end()


def measure(server, n, workers, pages, window):
    """Runs n sessions through `workers` processes; returns the figures."""
    workers = max(1, min(workers, n))
    shares = [n // workers + (1 if w < n % workers else 0) for w in range(workers)]
    pipes, procs = [], []
    offset = 0
    for share in shares:
        mine, theirs = multiprocessing.Pipe()
        p = multiprocessing.Process(target=worker,
                                    args=(server.port, share, pages, offset, n, window, theirs))
        p.start()
        pipes.append(mine)
        procs.append(p)
        offset += share
    for pipe in pipes:
        if not pipe.poll(120):
            raise RuntimeError("the sessions did not reach the answer wait in time")
        pipe.recv()
    time.sleep(1.0)  # let the last screens settle
    # A window without keys: what the waiting sessions cost the server alone.
    quiet = usage(server.proc.pid)
    time.sleep(window)
    before = usage(server.proc.pid)
    quiet_ns = before["cpu_ns"] - quiet["cpu_ns"]
    start = now() + 0.2
    for pipe in pipes:
        pipe.send(start)
    results = [pipe.recv() for pipe in pipes]
    after = usage(server.proc.pid)
    latencies = sorted(ms for found, _ in results for ms in found)
    keys = sum(k for _, k in results)
    for pipe in pipes:
        pipe.send("end")
    for p in procs:
        p.join(30)
    q = statistics.quantiles(latencies, n=100, method="inclusive") if len(latencies) > 1 else None
    return {
        "sessions": n,
        "keys": keys,
        "samples": len(latencies),
        "p50_ms": statistics.median(latencies) if latencies else None,
        "p99_ms": q[98] if q else None,
        "cpu_ms_per_key": (after["cpu_ns"] - before["cpu_ns"]) / 1e6 / max(keys, 1),
        "cpu_ms_per_key_net": (after["cpu_ns"] - before["cpu_ns"] - quiet_ns) / 1e6 / max(keys, 1),
        "quiet_cpu_pct": quiet_ns / 1e9 / window * 100,
        "server_rss_kb": after["rss_kb"],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", required=True, help="folder of drill-web, LOBBY and the drills")
    parser.add_argument("--courseware", required=True)
    parser.add_argument("--sessions", type=int, default=1000)
    parser.add_argument("--workers", type=int, default=8)
    parser.add_argument("--window", type=float, default=20.0, help="seconds of typing")
    args = parser.parse_args()
    bindir = os.path.abspath(args.bin)
    import webserver
    webserver.DRILL_WEB = os.path.join(bindir, "drill-web")
    pages = page_count(os.path.join(args.courseware, "MESS2B10"))
    n = args.sessions
    # A dropped session is not held, so the second phase has every place free.
    server = webserver.WebServer("--max-sessions", str(n), "--per-address", str(n),
                                 "--resume-seconds", "0",
                                 "--courseware", os.path.abspath(args.courseware))
    try:
        time.sleep(0.5)
        idle = usage(server.proc.pid)
        show("web.classroom.server_rss_idle_kb", idle["rss_kb"])
        figures = {}
        for size in (1, n):
            f = measure(server, size, args.workers, pages, args.window)
            figures[size] = f
            for name in ("keys", "samples", "p50_ms", "p99_ms", "quiet_cpu_pct", "cpu_ms_per_key",
                         "cpu_ms_per_key_net", "server_rss_kb"):
                show(f"web.classroom.{size}.{name}", f[name])
            show(f"web.classroom.{size}.server_kb_per_session",
                 (f["server_rss_kb"] - idle["rss_kb"]) / size)
            time.sleep(1.0)
        refused = [line for line in server.log().splitlines() if "refused" in line or
                   "cannot start" in line]
        show("web.classroom.refused_or_failed_sessions", len(refused))
        one, many = figures[1], figures[n]
        target = lambda name, ok: show(f"target.{name}", "met" if ok else "missed")
        if one["p99_ms"] is not None and many["p99_ms"] is not None:
            target(f"web.classroom.{n}.p99", many["p99_ms"] <= 2 * one["p99_ms"] + 1.0)
        target(f"web.classroom.{n}.memory",
               (many["server_rss_kb"] - idle["rss_kb"]) / n <= 64)
        target(f"web.classroom.{n}.cpu_per_key", many["cpu_ms_per_key_net"] <= 0.05)
    finally:
        server.stop()


if __name__ == "__main__":
    main()
