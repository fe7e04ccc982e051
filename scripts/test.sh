#!/usr/bin/env bash
# Builds and runs every test: the unit and scenario tests, the content build
# and check, and the real-terminal suite; then the same suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short bounded fuzzing
# run, and the README's commands on a fresh clone (tests/fresh_clone.sh). `scripts/test.sh --quick` stops after the first pass, which builds into
# build/ (or $BUILD_DIR) and runs the tests there.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  if (($1)); then exec >&2; fi
  echo "usage: scripts/test.sh [--quick]   (--quick: skip the sanitizer and fuzz passes)"
  exit "$1"
}
quick=0
case $# in
  0) ;;
  1) case $1 in
       --quick) quick=1 ;;
       -h | --help) usage 0 ;;
       *) echo "scripts/test.sh: unknown argument '$1'" >&2; usage 2 ;;
     esac ;;
  *) echo "scripts/test.sh: too many arguments" >&2; usage 2 ;;
esac

if ((quick)); then scripts/setup.sh test-quick; else scripts/setup.sh test; fi
scripts/build.sh -DDRILL_WERROR=ON
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
((quick)) && exit 0

BUILD_DIR=build-sanitize scripts/build.sh -DDRILL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"

if [[ -x fuzz/run.sh ]]; then
  fuzz/run.sh --seconds "${FUZZ_SECONDS:-30}"
fi

# The README's commands on a fresh clone: play, install and uninstall, then the
# quick run.
tests/fresh_clone.sh
