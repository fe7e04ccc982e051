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
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        medians[name] = b
        print(f"bench.{name}.ns: {b['real_time'] * scale:.6g}")
        if "bytes_per_second" in b:
            print(f"bench.{name}.MB_per_s: {b['bytes_per_second'] / 1e6:.6g}")
    reader = medians.get("TextReaderFields", {}).get("bytes_per_second")
    scan = medians.get("MemchrLineScan", {}).get("bytes_per_second")
    if reader and scan:
        share = reader / scan
        print(f"ratio.reader_vs_memchr: {share:.3g}")
        print(f"target.reader_vs_memchr: {'met' if share >= 0.5 else 'missed'}")


if __name__ == "__main__":
    main()
