#!/usr/bin/env bash
# Measures `drillkit check` on a huge content file: MESS2B7 made of N MiB of
# blanks and then the page count 7 (default N = 2200, past 2 GiB, so the count
# stands at a column beyond what 32 bits hold). Prints the diagnostic (it must
# name line 1 and the count's true column), the time and the peak memory.
#
#   tools/drillkit/measure_check.sh [MIB]      (drillkit from $BUILD_DIR or build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
mib=${1:-2200}
drillkit=${BUILD_DIR:-build}/bin/drillkit
[[ -x $drillkit ]] || { echo "measure_check: build drillkit first ($drillkit)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/MESS2B7" "$mib" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    block = b" " * (1 << 20)
    for _ in range(int(sys.argv[2])):
        f.write(block)
    f.write(b"7\r\n")
PY
echo "measure_check: $(stat -c %s "$work/MESS2B7") bytes; expected column $((mib * 1048576 + 1))"
/usr/bin/time -f "measure_check: %e s, peak memory %M KiB" \
  "$drillkit" check --partial --program DRILLB "$work" 2>&1 | sed "s|$work/||" || true
