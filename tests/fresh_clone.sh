#!/usr/bin/env bash
# The README's commands as a new user meets them, on a fresh clone of the
# committed tree: the play command's build and folder setup (without a
# terminal, so LOBBY stops at "not a terminal" once the launcher has made the
# per-user folder), an install of that build alone into a scratch prefix and
# the uninstall that must leave the prefix empty, then the quick test run,
# which must be green after playing.
#
#   tests/fresh_clone.sh [WORK_DIR]     (default: a new temporary folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/drill-fresh.XXXXXX")}
clone=$work/clone
home=$work/home
prefix=$work/prefix
mkdir -p "$home"
fail() {
  echo "fresh_clone: $*" >&2
  exit 1
}

git clone -q "$root" "$clone"
cd "$clone"
export HOME=$home
unset XDG_STATE_HOME XDG_DATA_HOME

echo "fresh_clone: the play command, without a terminal"
status=0
scripts/play.sh </dev/null >"$work/play.out" 2>"$work/play.err" || status=$?
grep -q "LOBBY: standard input and output must be a terminal" "$work/play.err" ||
  fail "the play command did not reach LOBBY (status $status): $(tail -5 "$work/play.err")"
[[ ! -e build/courseware/SWITCH ]] || fail "the play command wrote SWITCH into build/courseware"
links=$(find "$home/.local/state/drill" -type l | wc -l)
((links > 0)) || fail "the play command made no per-user folder of links"
echo "fresh_clone: $links links in the per-user folder, nothing written in build/courseware"

echo "fresh_clone: install after the play command's build alone, then uninstall"
cmake --install build --prefix "$prefix" >"$work/install.out" 2>&1 ||
  fail "cmake --install failed: $(tail -5 "$work/install.out")"
grep "not installed" "$work/install.out" | sed 's/^/  /'
[[ -x $prefix/bin/DRILLA && -x $prefix/bin/drill && -x $prefix/bin/drillkit ]] ||
  fail "the install lacks the programs"
cmake --build build --target uninstall >"$work/uninstall.out" 2>&1 ||
  fail "the uninstall failed: $(tail -5 "$work/uninstall.out")"
[[ ! -e $prefix ]] || fail "left after uninstalling: $(find "$prefix" | head -5)"
echo "fresh_clone: the prefix is empty again"

echo "fresh_clone: the quick test run after playing"
scripts/test.sh --quick >"$work/test.out" 2>&1 || fail "scripts/test.sh --quick failed: $(grep -E 'FAILED|Failed|Error' "$work/test.out" | tail -15)"
grep -E "tests passed" "$work/test.out"
rm -rf "$work"
