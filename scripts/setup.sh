#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the command at hand needs that the
# machine lacks. Safe to run again: packages already present are skipped.
#
#   scripts/setup.sh [--list] [COMMAND...]
#
# COMMAND: play build web test-quick test bench fuzz (none: everything any command
# needs). --list prints the packages the commands need, one a line, and
# installs nothing.
#
# Packages come in groups, and each command names the groups it needs. To add
# packages: put them in a group (a new one or an existing one) and name the
# group in every command that needs it.
set -euo pipefail

declare -A groups=(
  # configure and build: the programs, drillkit, the courseware (WordNet's
  # data for drillkit's lexical cue warnings) and the tests
  [build]="cmake g++ ninja-build libncurses-dev libasound2-dev libgtest-dev libgmock-dev wordnet-base"
  # the real-terminal suite (tests/terminal)
  [terminal]="tmux python3"
  # fuzz/run.sh: clang with the libFuzzer and sanitizer runtimes
  [fuzz]="clang libclang-rt-14-dev"
  # bench/run.sh: micro-benchmarks, the terminal probe and its peer program
  [bench]="libbenchmark-dev python3 tty-clock"
  # drill-web: Boost.Beast and Asio (headers only); the page's terminal
  # emulator comes from the npm registry (below)
  [web]="libboost-dev"
  # web/tests/test_browser.py drives headless Chromium
  [browser]="chromium chromium-driver python3-selenium"
  # web/tests/test_nginx.py: two drill-web servers behind a real nginx,
  # which the test starts on loopback ports with a configuration of its own
  [multimachine]="nginx"
)

declare -A needs=(
  [play]="build"
  [build]="build"
  [web]="build web"
  [test-quick]="build terminal web browser multimachine"
  [test]="build terminal fuzz web browser multimachine"
  [bench]="build bench web"
  [fuzz]="build fuzz"
)

usage() {
  echo "usage: scripts/setup.sh [--list] [COMMAND...]   COMMAND: ${!needs[*]}" >&2
  exit 2
}

list=0
if [[ ${1:-} == --list ]]; then
  list=1
  shift
fi
commands=("$@")
((${#commands[@]})) || commands=("${!needs[@]}")
wanted=()
web=0
for command in "${commands[@]}"; do
  [[ -v needs[$command] ]] || usage
  for group in ${needs[$command]}; do
    [[ $group == web ]] && web=1
    read -ra members <<<"${groups[$group]}"
    wanted+=("${members[@]}")
  done
done

packages=$(printf '%s\n' "${wanted[@]}" | sort -u)
if ((list)); then
  echo "$packages"
  exit 0
fi
missing=()
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# web: the page's terminal emulator, at the version web/package-lock.json
# pins, into web/node_modules (not committed; the build copies it beside the
# page and `cmake --install` installs it with the page). Uses the machine's
# Node.js and npm.
((web)) || exit 0
web_dir=$(cd "$(dirname "$0")/.." && pwd)/web
pinned() { node -p "require('$web_dir/package-lock.json').packages['node_modules/@xterm/xterm'].version"; }
present() { node -p "require('$web_dir/node_modules/@xterm/xterm/package.json').version" 2>/dev/null; }
if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
  echo "setup: Node.js and npm are needed to install the page's terminal emulator" >&2
  exit 1
fi
if [[ ! -f $web_dir/node_modules/@xterm/xterm/lib/xterm.js || $(present) != "$(pinned)" ]]; then
  echo "setup: installing the page's terminal emulator (npm ci in web/)"
  (cd "$web_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
