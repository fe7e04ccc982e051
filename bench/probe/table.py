#!/usr/bin/env python3
"""Turns the `name: value` lines of bench/run.sh into the Markdown table of
docs/performance.md: each figure of DRILLA and DRILLB beside the peer's and the
limit, with the ratio the target is stated in and whether it was met.

Usage: bench/run.sh | tee figures.txt; bench/probe/table.py figures.txt
"""

import sys

# (label, figure of the drills, reference figure or number, what the reference is, target, verdict key)
ROWS = [
    ("start-up to the first full frame, ms", "startup_ms", "ttyclock.startup_ms", "peer", "<= 1.0 x peer", "startup_vs_peer"),
    ("answer wait: bytes/s", "answer_wait.bytes_per_s", "L", "L(A)", "<= 1.3 x L(A)", "answer_wait.bytes_vs_limit"),
    ("answer wait: wake-ups/s", "answer_wait.wakeups_per_s", None, "", "<= 2.1 at A = 25", "answer_wait.wakeups_per_s"),
    ("answer wait: CPU, % of a core", "answer_wait.cpu_pct", "ttyclock.clock_wait.cpu_pct", "peer", "<= 1.0 x peer", "answer_wait.cpu_vs_peer"),
    ("navigation wait: bytes/s", "nav_wait.bytes_per_s", 15.0, "clock limit", "<= 1.3 x 15", "nav_wait.bytes_vs_clock_limit"),
    ("navigation wait: wake-ups/s", "nav_wait.wakeups_per_s", None, "", "<= 1.1", "nav_wait.wakeups_per_s"),
    ("menu wait: bytes/s, wake-ups/s", ("menu_wait.bytes_per_s", "menu_wait.wakeups_per_s"), None, "", "0, <= 0.1", "menu_wait.bytes_per_s"),
    ("quit question: bytes/s, wake-ups/s", ("quit_wait.bytes_per_s", "quit_wait.wakeups_per_s"), None, "", "0, <= 0.1", "quit_wait.bytes_per_s"),
    ("prompt: bytes/s, wake-ups/s", ("prompt_wait.bytes_per_s", "prompt_wait.wakeups_per_s"), None, "", "0, <= 0.1", "prompt_wait.bytes_per_s"),
    ("key to complete screen, ms", "key_ms", "read_block.key_ms", "read-block floor", "<= 2.0 x floor", "key_vs_read_block"),
    ("Escape to the quit question, ms", "escape_ms", None, "", "<= 50", "escape_ms"),
    ("hang-up to exit, ms", "hangup_exit_ms", "ttyclock.hangup_exit_ms", "peer", "<= 100", "hangup_exit_ms"),
    ("hang-up, SIGHUP ignored, to exit, ms", "hangup_nohup_exit_ms", "ttyclock.hangup_nohup_exit_ms", "peer", "<= 100", "hangup_nohup_exit_ms"),
    ("peak resident memory, KiB", "peak_rss_kb", "ttyclock.peak_rss_kb", "peer", "", None),
]

LIMITS = {"drilla": "limit.L25.bytes_per_s", "drillb": "limit.L40.bytes_per_s"}


def fmt(value):
    if value is None:
        return "-"
    if isinstance(value, str):
        return value
    return f"{value:.3g}" if abs(value) < 1000 else f"{value:.0f}"


def main():
    figures = {}
    with open(sys.argv[1]) as f:
        for line in f:
            name, sep, value = line.partition(": ")
            if not sep:
                continue
            value = value.strip()
            try:
                figures[name] = float(value)
            except ValueError:
                figures[name] = value

    def both(prog, key):
        if isinstance(key, tuple):
            return ", ".join(fmt(figures.get(f"{prog}.{k}")) for k in key)
        return fmt(figures.get(f"{prog}.{key}"))

    print("| figure | DRILLA (A = 25) | DRILLB (A = 40) | reference | ratio A / B | target | met? |")
    print("|---|---|---|---|---|---|---|")
    for label, key, ref, ref_name, goal, verdict in ROWS:
        if ref == "L":
            reference = f"L(25) {fmt(figures.get(LIMITS['drilla']))}, L(40) {fmt(figures.get(LIMITS['drillb']))}"
        elif isinstance(ref, str):
            reference = f"{ref_name} {fmt(figures.get(ref))}"
        elif ref is not None:
            reference = f"{ref_name} {fmt(ref)}"
        else:
            reference = ""
        ratios, met = [], []
        for prog in ("drilla", "drillb"):
            if verdict:
                r = figures.get(f"ratio.{prog}.{verdict}")
                ratios.append(fmt(r) if isinstance(r, float) and " x " in goal else "")
                met.append(fmt(figures.get(f"target.{prog}.{verdict}", "")))
        ratio_text = " / ".join(r for r in ratios if r)
        met_text = " / ".join(m for m in met if m and m != "-")
        print(f"| {label} | {both('drilla', key)} | {both('drillb', key)} | {reference} | {ratio_text} | {goal} | {met_text} |")

    pacer = figures.get("pacer_A25.answer_wait.bytes_per_s")
    if pacer is not None:
        print(
            f"| hand-paced limit program, A = 25: bytes/s | {fmt(pacer)} | | L(25) "
            f"{fmt(figures.get(LIMITS['drilla']))} | {fmt(figures.get('ratio.pacer_A25.answer_wait.bytes_vs_limit'))} | reference | |"
        )

    print()
    print("| many sessions waiting | DRILLA | peer | ratio | target | met? |")
    print("|---|---|---|---|---|---|")
    for count in ("50", "200"):
        for label, key, verdict, goal in (
            ("CPU, % of a core, all sessions", "cpu_pct", "cpu_vs_peer", "<= 1.0 x peer"),
            ("wake-ups/s, all sessions", "wakeups_per_s", None, ""),
            ("bytes/s, all sessions", "bytes_per_s", None, ""),
            ("median peak memory per session, KiB", "peak_rss_kb_median", "peak_rss_vs_peer", "<= 1.6 x peer"),
            ("proportional memory (PSS), all sessions, KiB", "pss_kb_total", None, ""),
        ):
            mine = figures.get(f"sessions{count}.drilla.{key}")
            theirs = figures.get(f"sessions{count}.ttyclock.{key}")
            r = figures.get(f"ratio.sessions{count}.{verdict}") if verdict else None
            met = figures.get(f"target.sessions{count}.{verdict}") if verdict else None
            print(f"| {count} sessions: {label} | {fmt(mine)} | {fmt(theirs)} | {fmt(r) if r is not None else ''} | {goal} | {fmt(met) if met else ''} |")

    if not any(name.startswith("bench.") for name in figures):
        return
    print()
    print("| micro-benchmark | median | per second |")
    print("|---|---|---|")
    for name, value in figures.items():
        if name.startswith("bench.") and name.endswith(".ns"):
            base = name[len("bench.") : -len(".ns")]
            rate = figures.get(f"bench.{base}.MB_per_s")
            print(f"| {base} | {fmt(value / 1000)} us | {fmt(rate) + ' MB/s' if rate else ''} |")
    for name, value in figures.items():
        if name.startswith("ratio.reader_vs_memchr"):
            size = name.removeprefix("ratio.reader_vs_memchr.")
            verdict = figures.get(name.replace("ratio.", "target.", 1))
            print(f"| reader / memchr scan, {size} (target >= 0.5) | {fmt(value)} | {verdict} |")


if __name__ == "__main__":
    main()
