"""Starts drill-web for a test on a free port, in a scratch TMPDIR, and looks
at what it leaves on the machine: session folders and processes."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

DRILL_WEB = os.environ.get("DRILL_WEB", "")


def wait_until(check, timeout=10.0, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)


class WebServer:
    def __init__(self, *args, wrapper=(), tmp=None):
        """`wrapper`: a command that runs drill-web (prlimit and its options);
        `tmp`: the TMPDIR to run it with (default: a new one)."""
        self.tmp = tmp or tempfile.mkdtemp(prefix="drill-web-test.")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TMPDIR": self.tmp}
        self.proc = subprocess.Popen([*wrapper, DRILL_WEB, "--listen", "127.0.0.1:0", *args],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, env=env)
        self.lines = []
        self.ready = threading.Event()
        self.port = None
        threading.Thread(target=self._read_log, daemon=True).start()
        if not self.ready.wait(10) or self.port is None:
            self.stop()
            raise AssertionError("drill-web did not start: " + "".join(self.lines))

    def _read_log(self):
        for raw in self.proc.stderr:
            line = raw.decode(errors="replace")
            self.lines.append(line)
            found = re.search(r"listening on [\d.]+:(\d+)", line)
            if found:
                self.port = int(found.group(1))
                self.ready.set()
        self.ready.set()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

    def log(self):
        return "".join(self.lines)

    def work_root(self):
        """The server's own folder for its sessions' folders: the one whose
        owner file names it."""
        for name in os.listdir(self.tmp):
            try:
                with open(os.path.join(self.tmp, name, "owner")) as owner:
                    if owner.read().split()[0] == str(self.proc.pid):
                        return os.path.join(self.tmp, name)
            except (OSError, IndexError):
                continue
        return None

    def folders(self):
        """The session folders there are now."""
        root = self.work_root()
        if not root or not os.path.isdir(root):
            return []
        return sorted(os.path.join(root, n) for n in os.listdir(root) if n.startswith("session-"))

    @staticmethod
    def _processes():
        """(pid, command name, state, ppid, pgrp, sid) of every process there is."""
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    stat = f.read()
            except OSError:
                continue
            comm = stat[stat.index("(") + 1:stat.rindex(")")]
            fields = stat[stat.rindex(")") + 2:].split()
            yield int(entry), comm, fields[0], int(fields[1]), int(fields[2]), int(fields[3])

    def children(self):
        """pid -> (command name, session id) of every process the server started."""
        found = {}
        for pid, comm, state, ppid, pgrp, sid in self._processes():
            if (ppid == self.proc.pid or sid in found) and state != "Z":
                found[pid] = (comm, sid, pgrp)
        return found

    def in_sessions(self):
        """Every live process whose session was started by the server."""
        leaders = set(self.children())
        return {pid: comm for pid, comm, state, _, _, sid in self._processes()
                if sid in leaders and state != "Z"}

    def assert_clean(self, test, timeout=5.0):
        """No session folder and no session process is left."""
        wait_until(lambda: not self.folders() and not self.children(), timeout,
                   f"folders and processes to go (left: {self.folders()}, {self.children()})")

    def stop(self, sig=signal.SIGTERM):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.proc.stderr:
            self.proc.stderr.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
