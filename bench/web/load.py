#!/usr/bin/env python3
"""A load client for drill-web: opens N sessions to a running server, takes
every one to the answer wait of Analogy, group A, question 1, and holds them
there, printing what arrives each --report seconds, until --hold seconds have
passed (or Ctrl-C). Sessions come from one address, so start the server with
--per-address N (and --max-sessions N).

  drill-web --max-sessions 300 --per-address 300 &
  bench/web/load.py --port 8080 --sessions 300 --pages 5 --hold 600
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_probe import WsSession, to_answer_wait  # noqa: E402
from probe import now, pump  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--sessions", type=int, default=200)
    parser.add_argument("--pages", type=int, required=True,
                        help="message pages before question 1 (the first field of MESS2B10)")
    parser.add_argument("--hold", type=float, default=60.0)
    parser.add_argument("--report", type=float, default=10.0)
    args = parser.parse_args()
    sessions = [WsSession(args.port) for _ in range(args.sessions)]
    to_answer_wait(sessions, args.pages, spread=1.0)
    for s in sessions:
        s.keep = False
        s.raw.clear()
    print(f"{len(sessions)} sessions at the answer wait", flush=True)
    end = now() + args.hold
    try:
        while now() < end:
            before, t0 = sum(s.total for s in sessions), now()
            pump(sessions, min(args.report, end - now()))
            open_now = sum(s.fd is not None for s in sessions)
            rate = (sum(s.total for s in sessions) - before) / (now() - t0)
            print(f"open: {open_now}  bytes/s: {rate:.0f}  per session: {rate / max(open_now, 1):.1f}",
                  flush=True)
    except KeyboardInterrupt:
        pass
    for s in sessions:
        s.end()


if __name__ == "__main__":
    main()
