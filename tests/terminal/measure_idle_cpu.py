"""Measures the CPU a drill uses while its menu waits for a key: runs the
program on a pseudo-terminal in a scratch folder, waits for the menu, then
reads utime + stime from /proc/PID/stat before and after the wait.

    python3 measure_idle_cpu.py build/bin/DRILLB [seconds]

Prints the clock ticks used (the target is 0) and the bytes the program wrote
to the terminal meanwhile (a waiting menu writes none; the drills' question
screens write about a dozen a second for the clock)."""

import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time

from harness import cpu_ticks


def read_for(fd, seconds):
    data = b""
    deadline = time.monotonic() + seconds
    while (left := deadline - time.monotonic()) > 0:
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                data += os.read(fd, 65536)
            except OSError:
                break
    return data


def main():
    program = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    work = tempfile.mkdtemp(prefix="drill-idle-")
    with open(os.path.join(work, "SWITCH"), "wb") as switch:
        switch.write(b"C\r\n")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LINES="25", COLUMNS="80")
        os.execv(program, [program])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    start = read_for(fd, 1.0)
    if b"Verbal Skill Building" not in start:
        print("the menu did not show", file=sys.stderr)
    before = cpu_ticks(pid)
    written = read_for(fd, seconds)
    after = cpu_ticks(pid)
    hz = os.sysconf("SC_CLK_TCK")
    print(f"{os.path.basename(program)}: {after - before} ticks (1/{hz} s) of CPU "
          f"in {seconds:g} s at the menu; {len(written)} bytes written meanwhile")
    os.kill(pid, 15)
    os.waitpid(pid, 0)


if __name__ == "__main__":
    main()
