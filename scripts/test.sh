#!/usr/bin/env bash
# Builds and runs every test: the unit and scenario tests, the content build
# and check, and the real-terminal suite; then the same suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short bounded fuzzing
# run. `scripts/test.sh --quick` stops after the first pass.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[[ ${1:-} == --quick ]] && quick=1

scripts/build.sh -DDRILL_WERROR=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"
((quick)) && exit 0

BUILD_DIR=build-sanitize scripts/build.sh -DDRILL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"

if [[ -x fuzz/run.sh ]]; then
  fuzz/run.sh --seconds "${FUZZ_SECONDS:-30}"
fi
