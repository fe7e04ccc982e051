#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): programs, tools, courseware, tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
ninja -C "$build"
