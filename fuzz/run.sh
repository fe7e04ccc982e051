#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (coverage, AddressSanitizer
# and UndefinedBehaviorSanitizer over the whole tree) and runs each for a
# bounded time, seeded from fuzz/corpus/ and the built courseware.
#
#   fuzz/run.sh [--seconds N]    N seconds per target (default 30)
#
# Each target's growing corpus stays in build-fuzz/corpus/<target>/, its log in
# build-fuzz/logs/<target>.log and any crashing input in build-fuzz/artifacts/.
# Exit status 1 when any target crashed or a sanitizer reported anything.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
while (($#)); do
  case $1 in
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --seconds=*) seconds=${1#*=}; shift ;;
    *) echo "usage: fuzz/run.sh [--seconds N]" >&2; exit 2 ;;
  esac
done

build=build-fuzz
targets=(reader_fuzz question_file_fuzz message_file_fuzz)
checks="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DDRILL_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $checks" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
ninja -C "$build" "${targets[@]}"

# Seeds: the hand-made files, and the courseware as built by the main build.
courseware=${BUILD_DIR:-build}/courseware
seeds() {  # target -> the seed folders and files to add to its corpus
  local target=$1 corpus=fuzz/corpus/${1%_fuzz}
  [[ -d $corpus ]] && echo "$corpus"
  [[ -d $courseware ]] || return 0
  case $target in
    reader_fuzz) find "$courseware" -maxdepth 1 -type f \( -name 'MESS*' -o -name 'SK*' -o -name 'VRB*' \) ;;
    question_file_fuzz) find "$courseware" -maxdepth 1 -type f \( -name 'SK*' -o -name 'VRB*' \) ;;
    message_file_fuzz) find "$courseware" -maxdepth 1 -type f -name 'MESS*' ;;
  esac
}

mkdir -p "$build/logs" "$build/artifacts"
status=0
for target in "${targets[@]}"; do
  work=$build/corpus/$target
  mkdir -p "$work"
  while read -r seed; do
    if [[ -d $seed ]]; then cp -n "$seed"/* "$work"/ 2>/dev/null || true; else cp -n "$seed" "$work"/; fi
  done < <(seeds "$target")
  log=$build/logs/$target.log
  echo "fuzz: $target for ${seconds}s ($(find "$work" -type f | wc -l) inputs in the corpus)"
  rc=0
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$build/bin/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$work" >"$log" 2>&1 || rc=$?
  grep -E '^#[0-9]+[[:space:]]+(INITED|NEW|REDUCE|pulse|DONE)' "$log" | tail -1 |
    sed "s/^/fuzz: $target: /" || true
  grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/fuzz: $target: /" || true
  if ((rc != 0)) || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "fuzz: $target FAILED (exit status $rc); see $log" >&2
    grep -E 'ERROR:|runtime error:|SUMMARY:|Test unit written' "$log" | head -20 >&2 || true
    status=1
  fi
done
exit "$status"
