#!/usr/bin/env bash
# Builds everything and starts LOBBY in the folder of the built courseware.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd build/courseware
exec ../bin/LOBBY
