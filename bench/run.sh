#!/usr/bin/env bash
# Builds the programs and the micro-benchmarks, then measures: Google Benchmark
# figures first, then the terminal probe (the drill programs, LOBBY, the peer
# clock program, the hand-paced limit and the read-blocking floor, side by
# side). Every figure is printed as a `name: value` line.
#
#   bench/run.sh                    the whole table (about ten minutes)
#   bench/run.sh --runs 1 --sessions 50 --window 5    a quicker look
#
# Arguments go to bench/probe/probe.py. DRILL_BUILD_DIR picks the build folder
# (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DRILL_BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh" bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" drill_programs drill_bench drill-web courseware >/dev/null

json=$(mktemp)
log=$(mktemp)
trap 'rm -f "$json" "$log"' EXIT
if ! "$build/bin/drill_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
python3 "$root/bench/probe/benchmark_lines.py" "$json"
python3 "$root/bench/probe/probe.py" --bin "$build/bin" --editions "$build/editions.tsv" "$@"
# drill-web beside the same drill on a terminal (bench/web/web_probe.py).
python3 "$root/bench/web/web_probe.py" --bin "$build/bin" --courseware "$build/courseware"
