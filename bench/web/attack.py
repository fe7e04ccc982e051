#!/usr/bin/env python3
"""drill-web under attack, on loopback, in three parts bounded in time:

- parallel: N sessions opened at once, each to LOBBY's menu, then closed;
  what is left after (session folders, processes in the sessions);
- churn: M sessions opened and closed in batches; the server's memory (VmRSS
  from /proc) at the start, along the way and at the end;
- slowloris: C connections from one address, each sending a header byte every
  few seconds; when the server cuts them (its HTTP timeout), whether another
  connection from that address is served during the attack and after it;
- stop: SIGTERM with S sessions at the menu, and how long the server takes to
  end (it ends when the last session has, well inside its grace).

Sessions come from several loopback addresses (127.0.1.x), each of them its
own network to the server. Every figure is printed as a `name: value` line.

  bench/web/attack.py --bin build/bin --courseware build/courseware
"""

import argparse
import os
import selectors
import signal
import socket
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "web", "tests"))
from webserver import WebServer, wait_until  # noqa: E402
from wsclient import Closed, WsClient  # noqa: E402

MENU = b"Main Menu"


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))


def source(i, per=50):
    """The loopback address of the i-th client: `per` clients an address."""
    return f"127.0.1.{i // per + 1}"


def to_menu(clients, timeout):
    """Reads every client until its screen shows the menu; returns how many did."""
    # (Some of it may have come with the handshake's answer.)
    pending = {c.sock: (c, c.buffer) for c in clients if MENU not in c.buffer}
    sel = selectors.DefaultSelector()
    for sock in pending:
        sock.setblocking(False)
        sel.register(sock, selectors.EVENT_READ)
    deadline = time.monotonic() + timeout
    while pending and time.monotonic() < deadline:
        for key, _ in sel.select(0.5):
            c, seen = pending[key.fileobj]
            try:
                chunk = key.fileobj.recv(65536)
            except BlockingIOError:
                continue
            if not chunk:
                sel.unregister(key.fileobj)
                del pending[key.fileobj]
                continue
            seen = (seen + chunk)[-4096:]
            if MENU in seen:
                sel.unregister(key.fileobj)
                del pending[key.fileobj]
            else:
                pending[key.fileobj] = (c, seen)
    sel.close()
    for c in clients:
        c.sock.setblocking(True)
        c.sock.settimeout(10)
    return len(clients) - len(pending)


def close_all(clients):
    for c in clients:
        try:
            c.close()
        except (Closed, OSError):
            pass


def parallel(server, n):
    started = time.monotonic()
    clients = [WsClient(server.port, source=source(i)) for i in range(n)]
    opened = sum(c.status == 101 for c in clients)
    at_menu = to_menu(clients, 120)
    print(f"parallel_sessions_opened: {opened}")
    print(f"parallel_sessions_at_menu: {at_menu}")
    print(f"parallel_processes_at_peak: {len(server.children())}")
    print(f"parallel_seconds_to_menu: {time.monotonic() - started:.1f}")
    closing = time.monotonic()
    close_all(clients)
    try:
        server.assert_clean(None, timeout=30)
    except AssertionError as left:
        print(f"parallel_left_behind: {left}")
    print(f"parallel_seconds_to_clean: {time.monotonic() - closing:.1f}")
    print(f"parallel_folders_left: {len(server.folders())}")
    print(f"parallel_processes_left: {len(server.in_sessions())}")


def churn(server, total, batch, deadline):
    pid = server.proc.pid
    print(f"churn_rss_kib_start: {rss_kib(pid)}")
    done = failed = 0
    started = time.monotonic()
    while done < total and time.monotonic() < deadline:
        clients = [WsClient(server.port, source=source(i)) for i in range(batch)]
        reached = to_menu(clients, 60)
        failed += batch - reached
        close_all(clients)
        wait_until(lambda: not server.children(), 30, "the batch to end")
        done += batch
        if done % (total // 10 or 1) == 0:
            print(f"churn_rss_kib_after_{done}: {rss_kib(pid)}", flush=True)
    print(f"churn_sessions: {done}")
    print(f"churn_sessions_not_at_menu: {failed}")
    print(f"churn_seconds: {time.monotonic() - started:.1f}")
    print(f"churn_rss_kib_end: {rss_kib(pid)}")
    print(f"churn_folders_left: {len(server.folders())}")
    print(f"churn_processes_left: {len(server.in_sessions())}")


def served(address, port):
    """Whether a page request from `address` is answered now."""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=5,
                                      source_address=(address, 0)) as conn:
            conn.sendall(b"GET /favicon.ico HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            return conn.recv(64).startswith(b"HTTP/1.1 204")
    except OSError:
        return False


def slowloris(server, count, every, limit):
    address = "127.0.2.1"
    conns = []
    for _ in range(count):
        conn = socket.create_connection(("127.0.0.1", server.port), timeout=5,
                                        source_address=(address, 0))
        conn.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
        conn.setblocking(False)
        conns.append(conn)
    started = time.monotonic()
    cut = {}
    served_during = None
    while len(cut) < len(conns) and time.monotonic() - started < limit:
        for i, conn in enumerate(conns):
            if i in cut:
                continue
            try:
                if conn.recv(4096) == b"":
                    cut[i] = time.monotonic() - started
                    continue
            except BlockingIOError:
                pass
            except OSError:
                cut[i] = time.monotonic() - started
                continue
            try:
                conn.send(b"X")  # one more byte of a header that never ends
            except OSError:
                cut[i] = time.monotonic() - started
        if served_during is None and time.monotonic() - started > every:
            served_during = served(address, server.port)
        time.sleep(every)
    for conn in conns:
        conn.close()
    times = sorted(cut.values())
    print(f"slowloris_connections: {count}")
    print(f"slowloris_byte_every_seconds: {every}")
    print(f"slowloris_cut: {len(times)}")
    if times:
        print(f"slowloris_cut_after_seconds_min: {times[0]:.1f}")
        print(f"slowloris_cut_after_seconds_max: {times[-1]:.1f}")
    print(f"slowloris_same_address_served_during: {served_during}")
    print(f"slowloris_same_address_served_after: {served(address, server.port)}")
    server.proc.send_signal(signal.SIGUSR1)
    line = wait_until(lambda: [l for l in server.lines if "status:" in l], 5, "the status line")
    print(f"slowloris_status_after: {line[-1].split('status: ')[1].strip()}")


def stop(program, courseware, n):
    server = WebServer("--courseware", courseware, "--max-sessions", str(n), "--per-address",
                       str(n), program=program)
    try:
        clients = [WsClient(server.port, source=source(i)) for i in range(n)]
        print(f"stop_sessions_at_menu: {to_menu(clients, 60)}")
        codes = []

        def page(c):  # answers the close at once, as a browser does
            try:
                while True:
                    c.recv()
            except Closed as closed:
                codes.append(closed.code)
            except OSError:
                codes.append("reset")
        readers = [threading.Thread(target=page, args=(c,)) for c in clients]
        for r in readers:
            r.start()
        started = time.monotonic()
        server.proc.send_signal(signal.SIGTERM)
        status = server.proc.wait(10)
        print(f"stop_exit_status: {status}")
        print(f"stop_seconds_to_exit: {time.monotonic() - started:.3f}")
        for r in readers:
            r.join()
        print(f"stop_pages_told_1001: {codes.count(1001)}")
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", required=True, help="folder of drill-web, LOBBY and the drills")
    parser.add_argument("--courseware", required=True)
    parser.add_argument("--parallel", type=int, default=300)
    parser.add_argument("--churn", type=int, default=10000)
    parser.add_argument("--batch", type=int, default=100)
    parser.add_argument("--churn-seconds", type=float, default=900,
                        help="the churn stops here, done or not")
    parser.add_argument("--slow", type=int, default=240, help="slowloris connections")
    parser.add_argument("--slow-every", type=float, default=5.0)
    parser.add_argument("--stop", type=int, default=50, help="sessions open at SIGTERM")
    parser.add_argument("--parts", default="parallel,churn,slowloris,stop")
    args = parser.parse_args()
    parts = args.parts.split(",")
    program = os.path.join(os.path.abspath(args.bin), "drill-web")
    courseware = os.path.abspath(args.courseware)
    most = max(args.parallel, args.batch)
    server = WebServer("--courseware", courseware, "--max-sessions",
                       str(most), "--per-address", str(most), "--resume-seconds", "0",
                       program=program)
    try:
        print(f"server_rss_kib_listening: {rss_kib(server.proc.pid)}")
        if "parallel" in parts:
            parallel(server, args.parallel)
        if "churn" in parts:
            churn(server, args.churn, args.batch, time.monotonic() + args.churn_seconds)
        if "slowloris" in parts:
            slowloris(server, args.slow, args.slow_every, 60)
        print(f"server_rss_kib_end: {rss_kib(server.proc.pid)}")
    finally:
        server.stop()
    if "stop" in parts:
        stop(program, courseware, args.stop)


if __name__ == "__main__":
    main()
