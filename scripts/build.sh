#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR).
#
#   scripts/build.sh [-DOPTION=VALUE...] [TARGET...]
#
# Options go to the CMake configure; without targets everything is built
# (programs, tools, courseware, tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
options=()
targets=()
for arg in "$@"; do
  case $arg in
    -*) options+=("$arg") ;;
    *) targets+=("$arg") ;;
  esac
done
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja "${options[@]}" >/dev/null
ninja -C "$build" "${targets[@]}"
