#!/usr/bin/env python3
"""CPU per wake-up of programs waiting side by side, in one window.

Each argument is one program: `drill PATH [NAME=VALUE ...]` puts the drill
program PATH (with those variables in its environment) into the answer wait
of group A of a Vocabulary question file, as the terminal probe does; any
other argument is a command line that is started and left to run. All of
them wait together on pseudo-terminals of 80 x 25 for the window, and the
CPU time (schedstat) and wake-ups (voluntary context switches) each spent in
it are printed, with their quotient:

    bench/probe/wakeup_cost.py 30 "drill /path/before/DRILLA" \\
        "drill build/bin/DRILLA" "/usr/bin/tty-clock -s"

Python standard library only.
"""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import probe  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("window", type=float, help="seconds measured")
    parser.add_argument("programs", nargs="+", help='"drill PATH [NAME=VALUE ...]" or a command')
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="wakeup_cost.")
    folder = probe.make_fixture(os.path.join(work, "a"), "A", "VRB2A1", 9, "MESS2A6")
    sessions = []
    for program in args.programs:
        argv = program.split()
        if argv[0] == "drill":
            drill = probe.Drill("d", argv[1], folder, 25, "B")
            s = probe.Session(["/usr/bin/env"] + argv[2:] + [argv[1]], folder)
            drill.to_question(s)
        else:
            s = probe.Session(argv, work)
            probe.pump([s], 1)
        sessions.append((program, s))
    everyone = [s for _, s in sessions]
    probe.pump(everyone, 1.5)
    before = [probe.usage(s.pid) for s in everyone]
    probe.pump(everyone, args.window)
    after = [probe.usage(s.pid) for s in everyone]
    for (program, _), b, a in zip(sessions, before, after):
        wakeups = a["wakeups"] - b["wakeups"]
        cpu_ns = a["cpu_ns"] - b["cpu_ns"]
        print(f"{program}: wakeups {wakeups} per_wakeup_us {cpu_ns / 1000 / max(wakeups, 1):.1f}")
    for s in everyone:
        s.end()


if __name__ == "__main__":
    main()
