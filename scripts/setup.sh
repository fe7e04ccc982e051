#!/usr/bin/env bash
# Installs what building and testing need beyond the machine's own packages.
# Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  cmake g++ ninja-build
  libgtest-dev libgmock-dev
  libncurses-dev
  libasound2-dev
  tmux
  python3
  # bench/run.sh: micro-benchmarks, the terminal probe and its peer program
  libbenchmark-dev python3 tty-clock
  # fuzz/run.sh: clang with the libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # web: drill-web (Boost.Beast and Asio, headers only); the page's terminal
  # emulator comes from the npm registry (below)
  libboost-dev
  # browser tests: web/tests/test_browser.py drives headless Chromium
  chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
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
web=$(cd "$(dirname "$0")/.." && pwd)/web
pinned() { node -p "require('$web/package-lock.json').packages['node_modules/@xterm/xterm'].version"; }
present() { node -p "require('$web/node_modules/@xterm/xterm/package.json').version" 2>/dev/null; }
if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
  echo "setup: Node.js and npm are needed to install the page's terminal emulator" >&2
  exit 1
fi
if [[ ! -f $web/node_modules/@xterm/xterm/lib/xterm.js || $(present) != "$(pinned)" ]]; then
  echo "setup: installing the page's terminal emulator (npm ci in web/)"
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
