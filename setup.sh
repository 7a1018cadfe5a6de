#!/usr/bin/env bash
# Kestrala Drive: set up, build, play or test on Debian 12.
#
#   ./setup.sh play [game options]   install what is missing, build, start the game
#   ./setup.sh test                  install what is missing, build with sanitizers, run every test
#   ./setup.sh bench                 install, build optimised, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build and the tests need.
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev nlohmann-json3-dev
  libbullet-dev libcurl4-openssl-dev ca-certificates libicu-dev libstb-dev xdg-utils
  libgtest-dev libgmock-dev libbenchmark-dev
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

cmd="${1:-play}"
[ $# -gt 0 ] && shift
case "$cmd" in
  play)
    install_missing
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRALA_TESTS=OFF >/dev/null
    cmake --build build --target kestrala -j "$(jobs)"
    exec ./build/kestrala "$@"
    ;;
  test)
    install_missing
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRALA_SANITIZE=ON >/dev/null
    cmake --build build-test -j "$(jobs)"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir build-test --output-on-failure -j "$(jobs)" "$@"
    ;;
  bench)
    install_missing
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRALA_TESTS=OFF -DKESTRALA_BENCH=ON >/dev/null
    cmake --build build-bench --target kestrala_bench -j "$(jobs)"
    ./build-bench/bench/kestrala_bench "$@"
    ;;
  *)
    echo "usage: $0 play|test|bench [options]" >&2
    exit 2
    ;;
esac
