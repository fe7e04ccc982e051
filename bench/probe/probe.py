#!/usr/bin/env python3
"""Terminal probe: runs programs in pseudo-terminals of 80 x 25 and measures what
they cost while they wait and how fast they answer.

Figures, each the median of several runs, printed as `name: value` lines:
start-up to the first complete frame, bytes written, CPU (ticks from
/proc/PID/stat, nanoseconds from /proc/PID/task/*/schedstat) and wake-ups
(voluntary context switches, all threads) during waits of a fixed length,
key-to-screen latency, peak resident memory (VmHWM), exit after a hang-up, and
N sessions waiting at once. The drill programs, LOBBY, the peer clock program,
a hand-written pacer that writes exactly the least bytes a timed question
needs, and a program that blocks in read (the latency floor) are measured in
the same run, so every figure can be quoted as a ratio.

Python standard library only. Run through bench/run.sh.
"""

import argparse
import os
import platform
import random
import re
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import time
import fcntl
import termios

ROWS, COLS = 25, 80
CLK_TCK = os.sysconf("SC_CLK_TCK")
HERE = os.path.dirname(os.path.abspath(__file__))

ESCAPES = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[()*+].|\x1b.")


def now():
    return time.monotonic()


def plain_text(raw):
    """The printable text of terminal output, escape sequences dropped."""
    return ESCAPES.sub(b"", raw).decode("utf-8", "replace")


# --- processes in pseudo-terminals ---------------------------------------------



def hangup_figures(spawn, ready):
    """Hang-up exit time and CPU, with SIGHUP at its default and ignored:
    `spawn(ignore_hangup=...)` starts a session, `ready(s)` brings it to the
    wait in which its terminal is closed."""
    figures = {}
    for label, ignore in (("hangup", False), ("hangup_nohup", True)):
        s = spawn(ignore_hangup=ignore)
        ready(s)
        pump([s], 0.5)
        exit_ms, cpu_ms = hangup_exit(s)
        figures[f"{label}_exit_ms"] = exit_ms
        figures[f"{label}_cpu_ms"] = cpu_ms
        s.end()
    return figures


class Session:
    """One program on its own pseudo-terminal; its output is read and counted."""

    def __init__(self, argv, cwd, ignore_hangup=False, keep_output=True):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", "/"),
            "TERM": "xterm-256color",
            "LANG": "C.UTF-8",
        }
        self.started = now()
        pid = os.fork()
        if pid == 0:  # child
            try:
                os.close(master)
                os.login_tty(slave)
                signal.signal(signal.SIGPIPE, signal.SIG_DFL)
                signal.signal(signal.SIGHUP, signal.SIG_IGN if ignore_hangup else signal.SIG_DFL)
                os.chdir(cwd)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        os.close(slave)
        os.set_blocking(master, False)
        self.pid = pid
        self.fd = master
        self.keep = keep_output
        self.raw = bytearray()
        self.total = 0
        self.last = None  # time of the last byte read
        self.status = None  # exit status once reaped
        self.rusage = None

    def read(self, t):
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return
        except OSError:  # EIO: the program has closed the terminal
            data = b""
        if not data:
            self.close_terminal()
            return
        self.total += len(data)
        self.last = t
        if self.keep:
            self.raw += data

    def text_since(self, offset):
        return plain_text(bytes(self.raw[offset:]))

    def write(self, data):
        os.write(self.fd, data)

    def close_terminal(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None

    def reap(self, block=False):
        if self.status is None:
            pid, status, usage = os.wait4(self.pid, 0 if block else os.WNOHANG)
            if pid:
                self.status = status
                self.rusage = usage
        return self.status is not None

    def end(self):
        """Stops the program for good and reaps it."""
        if not self.reap():
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.reap(block=True)
        self.close_terminal()


def pump(sessions, seconds):
    """Reads whatever the sessions write for `seconds`."""
    poller = select.poll()
    by_fd = {}
    for s in sessions:
        if s.fd is not None:
            poller.register(s.fd, select.POLLIN)
            by_fd[s.fd] = s
    end = now() + seconds
    while by_fd:
        left = end - now()
        if left <= 0:
            return
        for fd, _ in poller.poll(left * 1000):
            s = by_fd.get(fd)
            if s is None:
                continue
            s.read(now())
            if s.fd is None:
                poller.unregister(fd)
                del by_fd[fd]
    time.sleep(max(0.0, end - now()))


def wait_until(sessions, done, timeout):
    end = now() + timeout
    while not done():
        if now() > end:
            return False
        pump(sessions, 0.005)
    return True


def wait_quiet(s, gap, timeout=5.0):
    """Reads until the session has written nothing for `gap` seconds."""
    end = now() + timeout
    while now() < end:
        before = s.total
        pump([s], gap)
        if s.total == before:
            return True
    return False


def wait_text(s, text, offset=0, timeout=5.0):
    return wait_until([s], lambda: text in s.text_since(offset), timeout)


# --- what a process has used ---------------------------------------------------


def tasks(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return []


def usage(pid):
    """CPU ticks, CPU nanoseconds, voluntary context switches (all threads),
    VmHWM and VmRSS in KiB."""
    u = {"ticks": 0, "cpu_ns": 0, "wakeups": 0, "hwm_kb": 0, "rss_kb": 0}
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        u["ticks"] = int(fields[11]) + int(fields[12])
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    u["hwm_kb"] = int(line.split()[1])
                elif line.startswith("VmRSS:"):
                    u["rss_kb"] = int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        return u
    for tid in tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                u["cpu_ns"] += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        u["wakeups"] += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return u


def pss_kb(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except (FileNotFoundError, PermissionError):
        pass
    return 0


def measure_wait(sessions, seconds):
    """What `sessions` together use while they wait `seconds`, per second."""
    before = [usage(s.pid) for s in sessions]
    written = [s.total for s in sessions]
    t0 = now()
    pump(sessions, seconds)
    span = now() - t0
    after = [usage(s.pid) for s in sessions]
    total = lambda key: sum(a[key] - b[key] for a, b in zip(after, before))
    return {
        "bytes_per_s": sum(s.total - w for s, w in zip(sessions, written)) / span,
        "wakeups_per_s": total("wakeups") / span,
        "cpu_ticks": total("ticks"),
        "cpu_pct": total("cpu_ns") / 1e9 / span * 100,
    }


def key_latency(s, key, want=None, gap=0.04, timeout=3.0):
    """Milliseconds from writing `key` to the last byte of the screen it causes
    (the burst that contains `want`, when given)."""
    wait_quiet(s, gap)
    offset = len(s.raw)
    base = s.total
    t0 = now()
    s.write(key)
    if want:
        ok = wait_text(s, want, offset, timeout)
    else:
        ok = wait_until([s], lambda: s.total > base, timeout)
    if not ok:
        return None
    wait_quiet(s, gap)
    return (s.last - t0) * 1000


def hangup_exit(s, limit=2.0):
    """Closes the terminal under a waiting program: milliseconds until it has
    exited (None when it is still running after `limit`) and the CPU time it
    spent meanwhile, in milliseconds."""
    first = usage(s.pid)["cpu_ns"]
    last = first
    t0 = now()
    s.close_terminal()
    while now() - t0 < limit:
        if s.reap():
            return (now() - t0) * 1000, (last - first) / 1e6
        sample = usage(s.pid)["cpu_ns"]
        if sample:
            last = sample
        time.sleep(0.0005)
    cpu = (usage(s.pid)["cpu_ns"] - first) / 1e6
    s.end()
    return None, cpu


# --- content for the drill programs --------------------------------------------


def write_fields(path, fields):
    with open(path, "wb") as f:
        for text in fields:
            f.write(b'"' + text.encode("ascii") + b'"\r\n')


def question_fields(q):
    stem = f"Question {q}: pick the word most nearly opposite in meaning to BRISK."
    choices = [f"({c}) choice {c.lower()} of question {q}" for c in "ABCDE"]
    hint = "Think of how fast the thing moves."
    explanations = [f"Choice {c} explained for question {q}." for c in "ABCDE"]
    return [stem] + choices + [hint] + explanations


def first_groups(path):
    """The first group of each drill program in the build's list of editions
    (drillkit keys --format tsv), as a dict of its fields."""
    with open(path, encoding="utf-8") as f:
        header, *rows = f.read().splitlines()
    names = header.split("\t")
    firsts = {}
    for row in rows:
        group = dict(zip(names, row.split("\t")))
        firsts.setdefault(group["program"], group)
    return list(firsts.values())


def make_fixture(folder, switch, question_file, questions, message_file):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "SWITCH"), "wb") as f:
        f.write(switch.encode() + b"\r\n")
    fields = []
    for q in range(1, questions + 1):
        fields += question_fields(q)
    write_fields(os.path.join(folder, question_file), fields)
    if message_file:
        with open(os.path.join(folder, message_file), "wb") as f:
            f.write(b"0\r\n")
    return folder


# --- the programs --------------------------------------------------------------

MENU_TEXT = "Return to Main Menu"
QUIT_TEXT = "Quit to main menu [Y/N]?"


class Drill:
    """A drill program in one section, group A: the menu, the answer wait
    (allowance `allowance` seconds), the quit question, the prompt after a
    judged answer and the navigation wait."""

    def __init__(self, name, path, folder, allowance, correct):
        self.name, self.path, self.folder = name, path, folder
        self.allowance, self.correct = allowance, correct

    def spawn(self, **kw):
        return Session([self.path], self.folder, **kw)

    def to_menu(self, s):
        if not wait_text(s, MENU_TEXT, timeout=10):
            raise RuntimeError(f"{self.name}: no menu; it wrote: {s.text_since(0)[-300:]!r}")
        wait_quiet(s, 0.1)

    def to_question(self, s):
        self.to_menu(s)
        s.write(b"A")
        wait_quiet(s, 0.15)

    def run(self, window, keys):
        f = {}
        s = self.spawn()
        self.to_menu(s)
        f["startup_ms"] = (s.last - s.started) * 1000
        f.update(prefixed("menu_wait", measure_wait([s], window)))
        s.write(b"A")
        wait_quiet(s, 0.15)
        f.update(prefixed("answer_wait", measure_wait([s], window)))
        esc, other = [], []
        for i in range(keys):
            esc.append(key_latency(s, b"\x1b", want=QUIT_TEXT))
            if i == 0:
                f.update(prefixed("quit_wait", measure_wait([s], window)))
            other.append(key_latency(s, b"N"))
            pump([s], random.uniform(0.05, 0.3))
        f["escape_ms"] = median(esc)
        f["key_ms"] = median(other)
        s.write(self.correct.encode())
        wait_quiet(s, 0.15)
        f.update(prefixed("prompt_wait", measure_wait([s], window)))
        s.write(b" ")
        wait_quiet(s, 0.15)
        f.update(prefixed("nav_wait", measure_wait([s], window)))
        f["peak_rss_kb"] = usage(s.pid)["hwm_kb"]
        s.end()
        f.update(hangup_figures(self.spawn, self.to_question))
        return f

    def ready_all(self, sessions):
        if not wait_until(sessions, lambda: all(MENU_TEXT in x.text_since(0) for x in sessions), 60):
            raise RuntimeError(f"{self.name}: not every session showed its menu")
        for x in sessions:
            x.write(b"A")


class Lobby:
    def __init__(self, path, folder):
        self.name, self.path, self.folder = "lobby", path, folder

    def run(self, window, keys):
        s = Session([self.path], self.folder)
        wait_until([s], lambda: s.total > 0, 10)
        wait_quiet(s, 0.15)
        f = {"startup_ms": (s.last - s.started) * 1000}
        f.update(prefixed("menu_wait", measure_wait([s], window)))
        f["peak_rss_kb"] = usage(s.pid)["hwm_kb"]
        s.end()
        return f


class PeerClock:
    """The peer: an ncurses clock that redraws once a second."""

    def __init__(self, path, folder):
        self.name, self.path, self.folder = "ttyclock", path, folder

    def spawn(self, **kw):
        return Session([self.path, "-s"], self.folder, **kw)

    def first_frame(self, s):
        wait_until([s], lambda: s.total > 0, 10)
        wait_quiet(s, 0.1)

    def run(self, window, keys):
        s = self.spawn()
        self.first_frame(s)
        f = {"startup_ms": (s.last - s.started) * 1000}
        f.update(prefixed("clock_wait", measure_wait([s], window)))
        # "x" toggles the clock's box: a key with a visible answer.
        samples = []
        for _ in range(keys):
            samples.append(key_latency(s, b"x"))
            pump([s], random.uniform(0.05, 0.3))
        f["key_ms"] = median(samples)
        f["peak_rss_kb"] = usage(s.pid)["hwm_kb"]
        s.end()
        f.update(hangup_figures(self.spawn, self.first_frame))
        return f

    def ready_all(self, sessions):
        wait_until(sessions, lambda: all(x.total > 0 for x in sessions), 60)


class Pacer:
    """The hand-written pacer: the least bytes a timed question needs."""

    def __init__(self, allowance, folder):
        self.name = f"pacer_A{allowance}"
        self.allowance, self.folder = allowance, folder

    def run(self, window, keys):
        argv = [sys.executable, os.path.join(HERE, "limit_pacer.py"), str(self.allowance)]
        s = Session(argv, self.folder)
        wait_until([s], lambda: s.total > 0, 10)
        wait_quiet(s, 0.1)
        f = prefixed("answer_wait", measure_wait([s], window))
        s.end()
        return f


class ReadBlock:
    """A program that blocks in read and writes back what it reads: the
    round trip any key-to-screen figure is measured against."""

    name = "read_block"

    def __init__(self, folder):
        self.folder = folder

    def run(self, window, keys):
        s = Session(["/bin/sh", "-c", "stty raw -echo; exec cat"], self.folder)
        pump([s], 0.3)
        samples = []
        for _ in range(max(keys, 10)):
            samples.append(key_latency(s, b"x", gap=0.01))
        s.end()
        return {"key_ms": median(samples)}


# --- many sessions -------------------------------------------------------------


def many(program, count, window):
    sessions = []
    try:
        for _ in range(count):
            sessions.append(program.spawn(keep_output=True))
        program.ready_all(sessions)
        pump(sessions, 1.5)
        for s in sessions:
            s.keep = False
            s.raw = bytearray()
        f = measure_wait(sessions, window)
        marks = [usage(s.pid) for s in sessions]
        f["peak_rss_kb_median"] = statistics.median(m["hwm_kb"] for m in marks)
        f["rss_kb_total"] = sum(m["rss_kb"] for m in marks)
        f["pss_kb_total"] = sum(pss_kb(s.pid) for s in sessions)
        return f
    finally:
        for s in sessions:
            s.end()


# --- figures -------------------------------------------------------------------


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def prefixed(prefix, figures):
    return {f"{prefix}.{k}": v for k, v in figures.items()}


def medians(runs):
    keys = runs[0].keys()
    return {k: median([r.get(k) for r in runs]) for k in keys}


def limit_bytes_per_s(allowance):
    """The clock (an absolute cursor move and eight characters) once a second
    and the marker (a cursor move and one two-byte glyph) 24/A times a second."""
    clock = len("\x1b[2;68H") + len("hh:mm:ss")
    marker = len("\x1b[2;40H") + len("\u00ab".encode())
    return clock + marker * 24 / allowance


def show(name, value):
    if value is None:
        text = "none"
    elif isinstance(value, float):
        text = f"{value:.4g}" if abs(value) < 1e4 else f"{value:.0f}"
    else:
        text = str(value)
    print(f"{name}: {text}", flush=True)


def ratio(a, b):
    if a is None or b is None:
        return None
    if b == 0:
        return 0.0 if a == 0 else float("inf")
    return a / b


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except FileNotFoundError:
        pass
    return f"{model}, {os.cpu_count()} CPUs, Linux {platform.release()}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True, help="folder holding the drill programs and LOBBY")
    ap.add_argument("--editions", required=True, help="the build's list of editions (editions.tsv)")
    ap.add_argument("--peer", default=shutil.which("tty-clock") or "/usr/bin/tty-clock")
    ap.add_argument("--runs", type=int, default=3, help="runs per single-session figure")
    ap.add_argument("--window", type=float, default=10.0, help="seconds each wait is measured")
    ap.add_argument("--keys", type=int, default=8, help="key presses per latency figure")
    ap.add_argument("--sessions", default="50,200", help="session counts, comma-separated")
    ap.add_argument("--only", default="", help="comma-separated program names to measure")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="drill-probe-")
    try:
        # Each drill program on a fixture of its first group, as the list of
        # editions gives it (file, question count, allowance, first key).
        drills = []
        for group in first_groups(args.editions):
            folder = make_fixture(os.path.join(work, group["program"].lower()), group["section"],
                                  group["file"], int(group["count"]), group["message"])
            drills.append(Drill(group["program"].lower(), os.path.join(args.bin, group["program"]),
                                folder, int(group["seconds"]), group["key"][0]))
        drilla = drills[0]
        peer = PeerClock(args.peer, work)
        programs = [
            ReadBlock(work),
            Pacer(25, work),
            *drills,
            Lobby(os.path.join(args.bin, "LOBBY"), drilla.folder),
            peer,
        ]
        only = set(filter(None, args.only.split(",")))
        if only:
            programs = [p for p in programs if p.name in only]

        show("machine", machine())
        show("window_s", args.window)
        show("runs", args.runs)
        for allowance in sorted({d.allowance for d in drills}):
            show(f"limit.L{allowance}.bytes_per_s", limit_bytes_per_s(allowance))
        results = {}
        for p in programs:
            try:
                runs = [p.run(args.window, args.keys) for _ in range(args.runs)]
            except (RuntimeError, OSError) as error:
                show(f"{p.name}.error", str(error))
                continue
            results[p.name] = medians(runs)
            for k, v in results[p.name].items():
                show(f"{p.name}.{k}", v)
        for count in [int(c) for c in args.sessions.split(",") if c]:
            for p in (drilla, peer):
                if only and p.name not in only:
                    continue
                try:
                    figures = many(p, count, args.window)
                except (RuntimeError, OSError) as error:
                    show(f"sessions{count}.{p.name}.error", str(error))
                    continue
                for k, v in figures.items():
                    results.setdefault(f"sessions{count}.{p.name}", {})[k] = v
                    show(f"sessions{count}.{p.name}.{k}", v)
        report_ratios(results, [(d.name, d.allowance) for d in drills], drilla.name)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report_ratios(r, drills, many_name):
    """The ratios the targets are stated in, with met or missed, for the drills
    as (name, allowance) and the program measured in many sessions."""
    get = lambda prog, key: r.get(prog, {}).get(key)
    peer = "ttyclock"
    lines = []

    def target(name, value, limit, lower_is_better=True):
        if value is None or limit is None:
            lines.append((name, value, "unmeasured"))
            return
        ok = value <= limit if lower_is_better else value >= limit
        lines.append((name, value, "met" if ok else "missed"))

    for prog, allowance in drills:
        if prog not in r:
            continue
        L = limit_bytes_per_s(allowance)
        target(f"{prog}.answer_wait.bytes_vs_limit", ratio(get(prog, "answer_wait.bytes_per_s"), L), 1.3)
        if allowance == 25:
            target(f"{prog}.answer_wait.wakeups_per_s", get(prog, "answer_wait.wakeups_per_s"), 2.1)
        target(
            f"{prog}.answer_wait.cpu_vs_peer",
            ratio(get(prog, "answer_wait.cpu_pct"), get(peer, "clock_wait.cpu_pct")),
            1.0,
        )
        # CPU per wake-up, ours against the peer's: what one update costs,
        # whatever the number of updates.
        target(
            f"{prog}.answer_wait.cpu_per_wakeup_vs_peer",
            ratio(
                ratio(get(prog, "answer_wait.cpu_pct"), get(prog, "answer_wait.wakeups_per_s")),
                ratio(get(peer, "clock_wait.cpu_pct"), get(peer, "clock_wait.wakeups_per_s")),
            ),
            0.6,
        )
        target(f"{prog}.nav_wait.bytes_vs_clock_limit", ratio(get(prog, "nav_wait.bytes_per_s"), 15), 1.3)
        target(f"{prog}.nav_wait.wakeups_per_s", get(prog, "nav_wait.wakeups_per_s"), 1.1)
        for wait in ("menu_wait", "quit_wait", "prompt_wait"):
            target(f"{prog}.{wait}.bytes_per_s", get(prog, f"{wait}.bytes_per_s"), 0.0)
            target(f"{prog}.{wait}.wakeups_per_s", get(prog, f"{wait}.wakeups_per_s"), 0.1)
        target(f"{prog}.startup_vs_peer", ratio(get(prog, "startup_ms"), get(peer, "startup_ms")), 1.0)
        target(
            f"{prog}.key_vs_read_block",
            ratio(get(prog, "key_ms"), get("read_block", "key_ms")),
            2.0,
        )
        target(f"{prog}.escape_ms", get(prog, "escape_ms"), 50.0)
        for label in ("hangup", "hangup_nohup"):
            target(f"{prog}.{label}_exit_ms", get(prog, f"{label}_exit_ms"), 100.0)
    if "pacer_A25" in r:
        lines.append(
            (
                "pacer_A25.answer_wait.bytes_vs_limit",
                ratio(get("pacer_A25", "answer_wait.bytes_per_s"), limit_bytes_per_s(25)),
                "reference",
            )
        )
    for key in r:
        if key.startswith("sessions") and key.endswith("." + many_name):
            count = key[len("sessions") : -len("." + many_name)]
            other = r.get(f"sessions{count}.{peer}", {})
            target(
                f"sessions{count}.cpu_vs_peer",
                ratio(r[key].get("cpu_pct"), other.get("cpu_pct")),
                1.0,
            )
            target(
                f"sessions{count}.peak_rss_vs_peer",
                ratio(r[key].get("peak_rss_kb_median"), other.get("peak_rss_kb_median")),
                1.6,
            )
    for name, value, verdict in lines:
        show(f"ratio.{name}", value)
        show(f"target.{name}", verdict)


if __name__ == "__main__":
    main()
