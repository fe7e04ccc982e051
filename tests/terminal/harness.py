"""Running the built programs on a real terminal: each test gets a private tmux
server (its own socket) with one 80 x 25 window, a scratch folder holding its
own SWITCH and content files, and a small bash script in the pane that records
the tty modes before and after the program, its exit status, its process id
and its standard error. Screens are read back with capture-pane, as text and
with colours, and waited for by polling, never by fixed sleeps."""

import itertools
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

_ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# The build's export of the editions (drillkit keys --format tsv): a header
# line, then one line a group, in the programs' and their menus' order.
EDITIONS_LIST = os.environ.get("EDITIONS_LIST") or os.path.join(_ROOT, "build", "editions.tsv")


def _read_editions_list(path):
    """The groups of every drill program, each a dict of the export's fields
    (program, section, title, message, file, letter, count, seconds, key, ...)."""
    with open(path, encoding="utf-8") as f:
        header, *rows = f.read().splitlines()
    names = header.split("\t")
    return [dict(zip(names, row.split("\t"))) for row in rows]


GROUPS = _read_editions_list(EDITIONS_LIST)
# The drill programs (DRILLA, ...) and the letters of the sections each serves
# ("AB" for DRILLA), in the list's order.
EDITIONS = list(dict.fromkeys(group["program"] for group in GROUPS))
SECTION_LETTERS = {name: "".join(dict.fromkeys(g["section"] for g in GROUPS if g["program"] == name))
                   for name in EDITIONS}
PROGRAMS = {name: os.environ.get(name, "") for name in EDITIONS + ["LOBBY"]}
COURSEWARE = os.environ.get("COURSEWARE", "")
# The content files: the files the programs open, as the list names them. The
# build's own files in the courseware folder, and a SWITCH left there by
# playing, are not.
CONTENT_FILES = frozenset([g["file"] for g in GROUPS] + [g["message"] for g in GROUPS if g["message"]])


def is_content_file(name):
    return name in CONTENT_FILES


ROWS, COLS = 25, 80
ANALOGY_BAR = " Verbal Skill Building: Analogy "
# How long a wait for a screen or an outcome may take before the test fails. It
# bounds a failing test only; passing tests never wait it out. Generous, since
# the suite also runs with sanitizers and alongside other tests.
TIMEOUT = 20.0
POLL = 0.02

# Colour classes of the terminal colour numbers the programs may use, whatever
# the depth (256 colours, 16 or 8).
BROWN = {130, 94, 136, 3}
LIGHT_CYAN = {87, 14, 51, 123, 6}
BLACK = {16, 0}

_session_ids = itertools.count()

# The pane's script. Job control (set -m) gives the program the terminal as a
# foreground job, so Ctrl-Z stops it and the script can continue it with fg
# once the test creates the file "go".
_RUN_SCRIPT = """\
set -m
cd {work}
stty -g > tty.before
{prelude}
/bin/sh -c 'echo $$ > pid; p=$1; shift; PATH=$p exec "$0" "$@"' {program} "$PROGRAM_PATH" {args} 2> stderr
status=$?
while [ $status -eq 148 ]; do
  stty -g > tty.suspended
  while [ ! -e go ]; do sleep 0.02; done
  rm -f go
  fg > /dev/null
  status=$?
done
stty -g > tty.after
echo $status > status
exec sleep 100000
"""


class Cell:
    __slots__ = ("ch", "fg", "bg", "bold", "reverse")

    def __init__(self, ch, fg, bg, bold, reverse):
        self.ch, self.fg, self.bg, self.bold, self.reverse = ch, fg, bg, bold, reverse

    def __repr__(self):
        return f"Cell({self.ch!r}, fg={self.fg}, bg={self.bg}, bold={self.bold}, reverse={self.reverse})"


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_coloured_capture(text):
    """The cells of each line of `capture-pane -e` output. Attributes carry
    over from one line to the next, as the capture only writes changes."""
    rows = []
    fg = bg = None
    bold = reverse = False
    for line in text.split("\n"):
        cells = []
        pos = 0
        while pos < len(line):
            match = _SGR.match(line, pos)
            if not match and line[pos] in "\x0e\x0f":  # line drawing set in or out
                pos += 1
                continue
            if not match:
                cells.append(Cell(line[pos], fg, bg, bold, reverse))
                pos += 1
                continue
            pos = match.end()
            params = [int(p) if p else 0 for p in re.split("[;:]", match.group(1))] or [0]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    fg = bg = None
                    bold = reverse = False
                elif p == 1:
                    bold = True
                elif p == 22:
                    bold = False
                elif p == 7:
                    reverse = True
                elif p == 27:
                    reverse = False
                elif 30 <= p <= 37:
                    fg = p - 30
                elif 90 <= p <= 97:
                    fg = p - 90 + 8
                elif 40 <= p <= 47:
                    bg = p - 40
                elif 100 <= p <= 107:
                    bg = p - 100 + 8
                elif p == 39:
                    fg = None
                elif p == 49:
                    bg = None
                elif p in (38, 48) and i + 1 < len(params):
                    value = None
                    if params[i + 1] == 5 and i + 2 < len(params):
                        value = params[i + 2]
                        i += 2
                    elif params[i + 1] == 2 and i + 4 < len(params):
                        value = tuple(params[i + 2 : i + 5])
                        i += 4
                    else:
                        i += 1
                    if p == 38:
                        fg = value
                    else:
                        bg = value
                i += 1
        rows.append(cells)
    return rows


def session_members(sid):
    """The processes of session `sid` (a pane's processes are one session)."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (FileNotFoundError, ProcessLookupError, IndexError):
            continue
        if int(fields[3]) == sid and fields[0] != "Z":
            members.append(int(entry))
    return members


def io_count(pid, field):
    """A count of process `pid`'s I/O so far: "rchar" (bytes read, the
    terminal's included) or "wchar" (bytes written)."""
    with open(f"/proc/{pid}/io") as io:
        for line in io:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise AssertionError(f"no {field} line in /proc/{pid}/io")


def cpu_ticks(pid):
    """User plus system CPU clock ticks of process `pid`, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return None
    if fields[0] == "Z":
        return None
    return int(fields[11]) + int(fields[12])


def asleep(pid):
    """True when process `pid` sleeps (waits in the kernel, as for input),
    False when it runs or is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "S"
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False


class TerminalTest(unittest.TestCase):
    """A fixture with a scratch folder and a private tmux server."""

    def setUp(self):
        missing = [name for name, path in PROGRAMS.items() if not os.access(path, os.X_OK)]
        if missing:
            self.skipTest(f"programs not given: {missing}")
        self.fresh_session()

    def fresh_session(self):
        """A new scratch folder and tmux server, for one case of a table."""
        self.work = tempfile.mkdtemp(prefix="drill-terminal-")
        self.socket = f"drill-{os.getpid()}-{next(_session_ids)}"
        self.pane = [None]  # the pane's first process, once started
        # This session's, not the last one's.
        self.addCleanup(self._end_session, self.socket, self.pane, self.work)

    @staticmethod
    def _end_session(socket, pane, work):
        """Ends everything the session's pane runs, then the server, then removes
        the scratch folder. The pane's processes go first and are waited for: one
        that ignores hang-ups outlives the server, and the pane's script must not
        write into the folder while it is being removed."""
        if pane[0] is not None:
            deadline = time.monotonic() + TIMEOUT
            while (members := session_members(pane[0])) and time.monotonic() < deadline:
                for pid in members:
                    try:
                        os.kill(pid, 9)
                    except ProcessLookupError:
                        pass
                time.sleep(POLL)
        subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)
        shutil.rmtree(work, True)

    # --- set-up ---
    def write(self, name, data):
        path = os.path.join(self.work, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data if isinstance(data, bytes) else data.encode("cp437"))
        return path

    def add_content_files(self):
        """Copies each content file of the built courseware that the scratch
        folder lacks (LOBBY starts no section whose files are missing)."""
        if not os.path.isdir(COURSEWARE):
            self.skipTest(f"no built courseware folder (COURSEWARE={COURSEWARE!r})")
        for name in os.listdir(COURSEWARE):
            if is_content_file(name) and not os.path.exists(os.path.join(self.work, name)):
                shutil.copy(os.path.join(COURSEWARE, name), self.work)

    def read(self, name):
        with open(os.path.join(self.work, name), "rb") as f:
            return f.read()

    def start_analogy_menu(self, program=None, **options):
        """Starts DRILLB (or the program at path `program`) with SWITCH choosing
        Analogy and waits for its group menu; returns that screen. `options`
        go to start()."""
        self.write("SWITCH", b"C\r\n")
        self.start(program or PROGRAMS["DRILLB"], **options)
        return self.wait_text(1, 20, ANALOGY_BAR)

    def start(self, program, term="tmux-256color", lang="C.UTF-8", path=None, prelude="", args=(),
              env=None, record=False):
        """Runs `program` (a path) with `args` in the pane and waits until it
        has started; `path` is the PATH the program sees, `env` more variables
        for it (None unsets one). With `record`, every byte the program writes
        to the terminal is kept, for output()."""
        env = {
            "TERM": term,
            "LANG": lang,
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "PROGRAM_PATH": path if path is not None else os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.work,
            **(env or {}),
        }
        if record:
            # The program starts only once tmux pipes the pane's output.
            prelude = "while [ ! -e recording ]; do sleep 0.02; done\n" + prelude
        exports = "\n".join(
            f"unset {k}" if v is None else f"export {k}={shlex.quote(v)}" for k, v in env.items()
        )
        script = _RUN_SCRIPT.format(
            work=shlex.quote(self.work),
            prelude=exports + "\nunset LC_ALL LC_CTYPE\n" + prelude,
            program=shlex.quote(program),
            args=" ".join(shlex.quote(arg) for arg in args),
        )
        self.write("run.sh", script.encode())
        self.tmux(
            "new-session", "-d", "-x", str(COLS), "-y", str(ROWS), "-s", "drill",
            "exec bash " + shlex.quote(os.path.join(self.work, "run.sh")),
        )
        self.pane[0] = int(self.tmux("display-message", "-p", "-t", "drill", "#{pane_pid}"))
        if record:
            output = shlex.quote(os.path.join(self.work, "output"))
            self.tmux("pipe-pane", "-O", "-t", "drill", f"cat > {output}")
            self.write("recording", b"")
        self.tmux("set-option", "-g", "window-size", "manual")
        self.wait_until(lambda: self.written("pid"), "the program to start")

    # --- tmux ---
    def tmux(self, *args, check=True):
        result = subprocess.run(
            ["tmux", "-L", self.socket, "-f", "/dev/null", *args],
            capture_output=True, text=True, env={**os.environ, "TMUX": ""},
        )
        if check and result.returncode != 0:
            raise AssertionError(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def keys(self, *names):
        """Keys by tmux name: "Escape", "Enter", "Left", "C-c"."""
        self.tmux("send-keys", "-t", "drill", *names)

    def type(self, text):
        self.tmux("send-keys", "-t", "drill", "-l", text)

    # --- reading the screen ---
    def screen(self):
        """The 25 rows as text, each padded to 80 columns."""
        lines = self.tmux("capture-pane", "-p", "-t", "drill").split("\n")[:ROWS]
        lines += [""] * (ROWS - len(lines))
        return [line.ljust(COLS) for line in lines]

    def cells(self):
        """The 25 rows as lists of Cells (colours as the terminal shows them)."""
        rows = parse_coloured_capture(self.tmux("capture-pane", "-p", "-e", "-N", "-t", "drill"))[:ROWS]
        rows += [[] for _ in range(ROWS - len(rows))]
        blank = Cell(" ", None, None, False, False)
        return [row + [blank] * (COLS - len(row)) for row in rows]

    def row(self, number, screen=None):
        return (screen or self.screen())[number - 1]

    def wait_until(self, condition, what, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(POLL)
        screen = "\n".join(f"{i + 1:2}|{line}|" for i, line in enumerate(self._safe_screen()))
        self.fail(f"timed out waiting for {what}; the screen:\n{screen}\nstderr: {self._stderr()}")

    def wait_text(self, row, col, text, timeout=TIMEOUT):
        """Waits until `text` shows at `row`, `col` and the screen has settled
        (a paint can arrive in several writes, so the text may come before
        the rest of its screen); returns that screen."""
        found = []

        def shows():
            screen = self.screen()
            if screen[row - 1][col - 1 : col - 1 + len(text)] != text:
                return False
            time.sleep(POLL)
            if self.screen() != screen:
                return False
            found.append(screen)
            return True

        self.wait_until(shows, f"{text!r} at row {row}, column {col}", timeout)
        return found[-1]

    def wait_screen(self, wanted, timeout=TIMEOUT):
        self.wait_until(lambda: self.screen() == wanted, "the screen to come back exactly", timeout)

    def _safe_screen(self):
        try:
            return self.screen()
        except AssertionError:
            return []

    def _stderr(self):
        try:
            return self.read("stderr").decode(errors="replace")
        except OSError:
            return ""

    # --- the program's outcome ---
    def written(self, name):
        """True once the pane's script has written its line to `name` (the
        file exists from the moment the shell opens it, before the line)."""
        path = os.path.join(self.work, name)
        try:
            with open(path, "rb") as f:
                return f.read().endswith(b"\n")
        except FileNotFoundError:
            return False

    def output(self):
        """What the program has written to the terminal so far (start() with
        `record`)."""
        try:
            return self.read("output")
        except FileNotFoundError:
            return b""

    def pid(self):
        return int(self.read("pid"))

    def exit_status(self, timeout=TIMEOUT):
        self.wait_until(lambda: self.written("status"), "the program to end", timeout)
        return int(self.read("status"))

    def stderr(self):
        return self._stderr()

    def assert_tty_restored(self):
        self.assertEqual(self.read("tty.after"), self.read("tty.before"), "tty modes after the program")

    def wait_cursor(self, shown):
        """Waits until the terminal shows (or hides) its cursor."""
        flag = "1" if shown else "0"
        self.wait_until(lambda: self.tmux("display-message", "-p", "-t", "drill",
                                          "#{cursor_flag}").strip() == flag,
                        "the cursor " + ("shown" if shown else "hidden"))

    def copy_program(self, name, folder="bin"):
        """A copy of a built program in the scratch folder (its own folder is then
        that one, so the next program is looked up there first)."""
        os.makedirs(os.path.join(self.work, folder), exist_ok=True)
        target = os.path.join(self.work, folder, name)
        shutil.copy2(PROGRAMS[name], target)
        return target
