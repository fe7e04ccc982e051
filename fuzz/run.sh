#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (coverage, AddressSanitizer
# and UndefinedBehaviorSanitizer over the whole tree) and runs each for a
# bounded time, seeded from fuzz/corpus/ and the built courseware.
#
#   fuzz/run.sh [--seconds N] [--runs N] [--jobs N] [TARGET...]
#     --seconds N   at most N seconds per target (default 30)
#     --runs N      stop a target after N executions instead (no time limit
#                   unless --seconds is given too)
#     --jobs N      run each target in N processes (libFuzzer's fork mode)
#     TARGET...     only these targets (default: all); all run at once
#
# The build folder is $FUZZ_BUILD_DIR (default build-fuzz/). Each target's
# growing corpus stays in build-fuzz/corpus/<target>/, its log in
# build-fuzz/logs/<target>.log and any crashing input in build-fuzz/artifacts/.
# Exit status 1 when any target crashed or a sanitizer reported anything.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=
runs=
jobs=1
targets=()
all=(reader_fuzz question_file_fuzz message_file_fuzz drillkit_source_fuzz checker_fuzz)
usage() { echo "usage: fuzz/run.sh [--seconds N] [--runs N] [--jobs N] [TARGET...]" >&2; exit 2; }
while (($#)); do
  case $1 in
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --seconds=*) seconds=${1#*=}; shift ;;
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --runs=*) runs=${1#*=}; shift ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    --jobs=*) jobs=${1#*=}; shift ;;
    -*) usage ;;
    *) [[ " ${all[*]} " == *" $1 "* ]] || usage; targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=("${all[@]}")
[[ -n $seconds || -n $runs ]] || seconds=30
limits=()
[[ -n $seconds ]] && limits+=(-max_total_time="$seconds")
[[ -n $runs ]] && limits+=(-runs="$runs")
((jobs > 1)) && limits+=(-fork="$jobs")

build=${FUZZ_BUILD_DIR:-build-fuzz}
checks="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DDRILL_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $checks" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
ninja -C "$build" "${targets[@]}"

# Seeds: the hand-made files, and the courseware (content files as built by the
# main build; for drillkit's targets, each source or built file behind a first
# line that names it, as those targets read their input).
courseware=${BUILD_DIR:-build}/courseware
seeds() {  # target work-folder: adds the target's seeds to its corpus
  local target=$1 work=$2 corpus=fuzz/corpus/${1%_fuzz} f name
  [[ -d $corpus ]] && { cp -n "$corpus"/* "$work"/ 2>/dev/null || true; }
  case $target in
    drillkit_source_fuzz)
      for f in courseware/drill?/*.txt; do
        name=$(basename "$f" .txt)
        [[ -e $work/cw_$name ]] || { printf '%s\n' "$name"; cat "$f"; } >"$work/cw_$name"
      done
      return 0 ;;
  esac
  [[ -d $courseware ]] || return 0
  for f in "$courseware"/*; do
    name=$(basename "$f")
    [[ -f $f && $name =~ ^(MESS|SK|VRB)[0-9A-Z]+$ ]] || continue
    case $target in
      reader_fuzz) cp -n "$f" "$work"/ ;;
      question_file_fuzz) [[ $name == MESS* ]] || cp -n "$f" "$work"/ ;;
      message_file_fuzz) [[ $name == MESS* ]] && cp -n "$f" "$work"/ ;;
      checker_fuzz) [[ -e $work/cw_$name ]] || { printf '%s\n' "$name"; cat "$f"; } >"$work/cw_$name" ;;
    esac
  done
  return 0
}

mkdir -p "$build/logs" "$build/artifacts"
pids=()
for target in "${targets[@]}"; do
  work=$build/corpus/$target
  mkdir -p "$work"
  seeds "$target" "$work"
  log=$build/logs/$target.log
  echo "fuzz: $target: ${limits[*]} ($(find "$work" -type f | wc -l) inputs in the corpus)"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$build/bin/$target" "${limits[@]}" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$work" >"$log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$build/logs/$target.log
  rc=0
  wait "${pids[$i]}" || rc=$?
  grep -E '^#[0-9]+[[:space:]:]+(INITED|NEW|REDUCE|pulse|DONE|cov)' "$log" | tail -1 |
    sed "s/^/fuzz: $target: /" || true
  grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$log" | sed "s/^/fuzz: $target: /" || true
  if ((rc != 0)) || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "fuzz: $target FAILED (exit status $rc); see $log" >&2
    grep -E 'ERROR:|runtime error:|SUMMARY:|Test unit written' "$log" | head -20 >&2 || true
    status=1
  fi
done
exit "$status"
