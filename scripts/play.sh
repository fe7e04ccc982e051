#!/usr/bin/env bash
# Builds what playing needs (the programs and the courseware) and starts LOBBY
# in the folder of the built courseware.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh play
scripts/build.sh drill_programs courseware
cd "${BUILD_DIR:-build}/courseware"
exec ../bin/LOBBY
