#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, and runs Vialu, its tests or its benchmarks.
#   tools/vialu.sh run     build and start the program
#   tools/vialu.sh test    build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test
#   tools/vialu.sh bench   build optimised, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ make cmake pkg-config qt6-base-dev libavformat-dev libavcodec-dev libswscale-dev
          libavutil-dev libgtest-dev libbenchmark-dev ffmpeg fonts-liberation2 fonts-dejavu-core
          qt6-translations-l10n)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() {  # build DIR CMAKE-ARGS...
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

case "${1:-run}" in
  run)
    install_missing
    build build-release -DCMAKE_BUILD_TYPE=Release -DVIALU_TESTS=OFF -DVIALU_BENCH=OFF
    exec ./build-release/vialu
    ;;
  test)
    install_missing
    build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIALU_SANITIZE=ON -DVIALU_BENCH=OFF
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd build-test && ctest --output-on-failure --timeout 1500
    ;;
  bench)
    install_missing
    build build-bench -DCMAKE_BUILD_TYPE=Release -DVIALU_TESTS=OFF
    QT_QPA_PLATFORM=offscreen ./build-bench/vialu_bench "${@:2}"
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
