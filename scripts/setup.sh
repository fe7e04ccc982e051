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
