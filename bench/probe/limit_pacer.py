#!/usr/bin/env python3
"""The least a timed question has to write: a hand-paced program that draws the
timer row once, then sleeps until the next moment the screen changes and writes
only that change: the clock (a cursor move and eight characters) once a second
and the marker (a cursor move and one glyph) each A/24 seconds. The probe
measures it beside the drill programs to show the limit can be reached.

Usage: limit_pacer.py ALLOWANCE_SECONDS
"""

import math
import os
import sys
import time


def main():
    allowance = float(sys.argv[1]) if len(sys.argv) > 1 else 25.0
    out = sys.stdout.fileno()
    os.write(out, ("\x1b[H\x1b[2J\x1b[?25l\x1b[96m\x1b[2;16H" + "\u2550" * 24).encode())
    start = time.time()
    next_clock = math.floor(start)
    step = 0
    while True:
        t = time.time()
        if t >= next_clock:
            stamp = time.strftime("%H:%M:%S", time.localtime(t))
            os.write(out, f"\x1b[2;68H{stamp}".encode())
            next_clock = math.floor(t) + 1
        marker_at = start + step * allowance / 24
        if step <= 24 and t >= marker_at:
            os.write(out, f"\x1b[2;{40 - step}H\u00ab".encode())
            step += 1
            marker_at = start + step * allowance / 24
        wake = min(next_clock, marker_at if step <= 24 else next_clock)
        time.sleep(max(0.0, wake - time.time()))


if __name__ == "__main__":
    try:
        main()
    except (KeyboardInterrupt, BrokenPipeError, OSError):
        pass
