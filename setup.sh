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
  libsdl2-dev libepoxy-dev libglm-dev libopenal-dev fonts-dejavu-core
  libgl1 libglx-mesa0 libgl1-mesa-dri libegl-mesa0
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
  apt_run "${sudo[@]}" apt-get update -qq
  apt_run env DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Runs an apt command. When another package manager holds the package lock (an update running
# in the background, another terminal), apt's own lines name lock files; say what it means.
apt_run() {
  local err status=0
  err="$(mktemp)"
  "$@" 2>"$err" || status=$?
  if [ "$status" -ne 0 ]; then
    if grep -qiE 'could not get lock|unable to acquire the dpkg frontend lock|unable to lock (the administration|directory)|is another process using it' "$err"; then
      echo "setup: another package manager is running (it holds the package lock); wait for it to finish and retry" >&2
    else
      cat "$err" >&2
    fi
    rm -f "$err"
    exit "$status"
  fi
  cat "$err" >&2
  rm -f "$err"
}

jobs() { nproc 2>/dev/null || echo 2; }

# The window tests need a display: without one, start a virtual one (Xvfb, with Mesa's software
# renderer) for the length of the run.
TEST_PACKAGES=(xvfb xauth)
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  export DISPLAY=":$n"
  echo "setup: started Xvfb on $DISPLAY"
}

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
    PACKAGES+=("${TEST_PACKAGES[@]}")
    install_missing
    ensure_display
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRALA_SANITIZE=ON >/dev/null
    cmake --build build-test -j "$(jobs)"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # Mesa and SDL may dlopen and unload helper libraries whose allocations the leak checker
    # can then no longer name: window tests run with the leak checker off (see tests/CMakeLists).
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
