#!/usr/bin/env bash
# Installs what the build needs (when run as root on Debian), builds, and runs every test suite offscreen.
# SANITIZE=1 builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize
# instead, and any finding fails its suite. JOBS=n limits the parallel build and test jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=${SANITIZE:-0}
jobs=${JOBS:-$(nproc)}
launcher=""
command -v ccache >/dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  need=""
  packages="cmake ninja-build g++ qt6-base-dev libjpeg62-turbo-dev xvfb xauth fonts-dejavu-core poppler-utils x11-utils libglib2.0-bin"
  [ "$sanitize" = 1 ] && packages="$packages clang"
  for p in $packages; do
    dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
  done
  if [ -n "$need" ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >/dev/null
  fi
fi
if [ "$sanitize" = 1 ]; then
  build=build-sanitize
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEMBRIT_SANITIZE=ON $launcher >/dev/null
  # Leaks are findings too: every suite ends with nothing of ours left allocated.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:halt_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
  build=build
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher >/dev/null
fi
cmake --build "$build" --parallel "$jobs"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs"
