#!/usr/bin/env bash
# Builds what playing needs (the programs, drillkit and the courseware) and
# plays the built courseware through the launcher, as an installed user does:
# LOBBY runs in the per-user folder of links (see drill(1)), so nothing is ever
# written into the build tree's courseware.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh play
build=${BUILD_DIR:-build}
scripts/build.sh drill_programs drillkit courseware teaching_guide
exec "$build/bin/drill" --courseware "$build/courseware"
