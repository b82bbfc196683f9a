#!/usr/bin/env bash
# Installs what the workbench needs (when run as root on Debian), builds it, and starts it on the
# bundled sample web. Without a display it starts under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  need=""
  for p in cmake ninja-build g++ qt6-base-dev libjpeg62-turbo-dev xvfb xauth fonts-dejavu-core; do
    dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
  done
  if [ -n "$need" ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >/dev/null
  fi
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEMBRIT_TESTS=OFF >/dev/null
cmake --build build --parallel --target sembrit dravo 2>/dev/null || cmake --build build --parallel
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/sembrit "$@"
else
  exec xvfb-run -a ./build/sembrit "$@"
fi
