#!/usr/bin/env python3
"""Turns a Google Benchmark JSON report into `name: value` lines: the median of
each benchmark (time per iteration in ns, throughput in MB/s where it has
one), and the content reader's throughput as a share of the memchr scan's."""

import json
import sys


def main():
    with open(sys.argv[1]) as f:
        report = json.load(f)
    medians = {}
    for b in report["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name = b.get("run_name", b["name"]).removeprefix("BM_")
        base, _, arg = name.partition("/")
        name = f"{base}.{int(arg) >> 20}MiB" if arg.isdigit() else base
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        medians[name] = b
        print(f"bench.{name}.ns: {b['real_time'] * scale:.6g}")
        if "bytes_per_second" in b:
            print(f"bench.{name}.MB_per_s: {b['bytes_per_second'] / 1e6:.6g}")
    for name, b in medians.items():
        if not name.startswith("TextReaderFields"):
            continue
        size = name.removeprefix("TextReaderFields")
        scan = medians.get("MemchrLineScan" + size)
        if not scan or "bytes_per_second" not in b:
            continue
        share = b["bytes_per_second"] / scan["bytes_per_second"]
        label = "reader_vs_memchr" + size
        print(f"ratio.{label}: {share:.3g}")
        print(f"target.{label}: {'met' if share >= 0.5 else 'missed'}")

if __name__ == "__main__":
    main()
