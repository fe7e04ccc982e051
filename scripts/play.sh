#!/usr/bin/env bash
# Builds what playing needs (the programs and the courseware) and starts LOBBY
# in the folder of the built courseware.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh play
# One drill program per line of content/editions.def.
mapfile -t programs < <(sed -n 's/^DRILL_EDITION(\([a-z0-9_]*\)).*/\U\1/p' content/editions.def)
scripts/build.sh "${programs[@]}" LOBBY courseware
cd "${BUILD_DIR:-build}/courseware"
exec ../bin/LOBBY
