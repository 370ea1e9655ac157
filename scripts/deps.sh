#!/bin/sh
# Checks that the Debian packages a make target needs are installed. As root it installs
# the missing ones with apt-get; otherwise it prints the one line to run and fails.
# Usage: scripts/deps.sh test|bench|fuzz|format|tidy|deb
set -eu

case "${1:-test}" in
  test) pkgs="cmake make g++ libgtest-dev libgmock-dev libvterm-dev libasound2-dev tmux mandoc libhamlib-utils" ;;
  bench) pkgs="cmake make g++ libbenchmark-dev libvterm-dev libasound2-dev less vim-nox strace" ;;
  fuzz) pkgs="cmake make clang libclang-rt-14-dev libasound2-dev" ;;
  format) pkgs="clang-format cmake-format" ;;
  tidy) pkgs="cmake clang-tidy" ;;
  deb) pkgs="cmake make g++ libasound2-dev dpkg-dev fakeroot lintian mandoc" ;;
  *) echo "usage: $0 test|bench|fuzz|format|tidy|deb" >&2; exit 2 ;;
esac

missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends $missing >/dev/null 2>&1 ||
    { apt-get update >/dev/null && apt-get install -y --no-install-recommends $missing; }
  exit 0
fi
echo "Missing packages. Run:" >&2
echo "  sudo apt-get install$missing" >&2
exit 1
