#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, and runs Vialu, its tests or its benchmarks.
#   tools/vialu.sh run     build and start the program
#   tools/vialu.sh test    build with AddressSanitizer and UndefinedBehaviorSanitizer, run every
#                          test, then check the Debian package as `package` does
#   tools/vialu.sh package build the Debian package (build-package/vialu_*.deb) and check it
#   tools/vialu.sh bench   build optimised, run the benchmarks
#   tools/vialu.sh fuzz [SECONDS]   build the fuzz targets with clang, run each for SECONDS (60)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ make cmake pkg-config qt6-base-dev libavformat-dev libavcodec-dev libswscale-dev
          libavutil-dev libgtest-dev libbenchmark-dev ffmpeg fonts-liberation2 fonts-dejavu-core
          qt6-translations-l10n qt6-image-formats-plugins libjpeg-dev)
fuzz_packages=(clang-14 libclang-rt-14-dev)
# The man pages' maker, and the tools tools/check_package.sh checks the package with.
package_packages=(help2man dpkg-dev lintian desktop-file-utils appstream man-db bash-completion)

install_missing() {  # install_missing [PACKAGE...]: the build's packages and any given
  local missing=()
  for p in "${packages[@]}" "$@"; do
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
    install_missing "${package_packages[@]}"  # the install test reads the man pages too
    build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIALU_SANITIZE=ON -DVIALU_BENCH=OFF
    (
      export QT_QPA_PLATFORM=offscreen
      export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
      export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
      cd build-test && ctest --output-on-failure --timeout 1500
    )
    bash tools/check_package.sh
    ;;
  package)
    install_missing "${package_packages[@]}"
    bash tools/check_package.sh
    ;;
  bench)
    install_missing
    build build-bench -DCMAKE_BUILD_TYPE=Release -DVIALU_TESTS=OFF
    ./build-bench/vialu_bench "${@:2}"  # shown on $DISPLAY when there is one, offscreen otherwise
    ;;
  fuzz)
    install_missing "${fuzz_packages[@]}"
    CC=clang-14 CXX=clang++-14 build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIALU_FUZZ=ON \
      -DVIALU_TESTS=OFF -DVIALU_BENCH=OFF
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    seconds=${2:-60}
    for target in build-fuzz/fuzz_*; do
      [ -f "$target" ] && [ -x "$target" ] || continue  # not the build's folders (fuzz_*_autogen)
      name=$(basename "$target"); name=${name#fuzz_}
      work=$(mktemp -d)  # new inputs go here; the committed seeds stay as they are
      echo "== fuzz $name for ${seconds}s"
      status=0
      "$target" -max_total_time="$seconds" -print_final_stats=1 "$work" "fuzz/corpus/$name" \
        >"$work.log" 2>&1 || status=$?
      grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$work.log" || true
      [ "$status" -eq 0 ] || { tail -60 "$work.log" >&2; echo "fuzz $name failed ($status)" >&2; }
      rm -rf "$work" "$work.log"
      [ "$status" -eq 0 ] || exit 1
    done
    ;;
  *)
    echo "usage: $0 run|test|package|bench|fuzz" >&2
    exit 2
    ;;
esac
