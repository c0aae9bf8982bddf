#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, and runs Vialu, its tests or its benchmarks.
#   tools/vialu.sh run [ARGS...]   build and start the program, ARGS passed on (a map to open)
#   tools/vialu.sh test [CTEST-ARGS...]   build with AddressSanitizer and UndefinedBehaviorSanitizer,
#                          run every test, then check the Debian package as `package` does
#   tools/vialu.sh lint    build with every warning an error, run clang-tidy over the core
#   tools/vialu.sh package build the Debian package (build-package/vialu_*.deb) and check it
#   tools/vialu.sh bench   build optimised, run the benchmarks
#   tools/vialu.sh fuzz [SECONDS]   build the fuzz targets with clang, run each for SECONDS (60)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ make cmake pkg-config qt6-base-dev libavformat-dev libavcodec-dev libswscale-dev
          libavutil-dev libgtest-dev libbenchmark-dev ffmpeg fonts-liberation2 fonts-dejavu-core
          qt6-translations-l10n qt6-image-formats-plugins libjpeg-dev libpng-dev)
fuzz_packages=(clang-14 libclang-rt-14-dev)
lint_packages=(clang-tidy-14)
# The man pages' maker, and the tools tools/check_package.sh checks the package with.
package_packages=(help2man dpkg-dev lintian desktop-file-utils appstream man-db bash-completion)

# Each phase says one line; what its commands print goes to $log, whose end is shown, with
# the compiler's errors, only when the phase fails.
log=/dev/null
phase() {  # phase TITLE COMMAND...
  local title=$1; shift
  echo "$title..."
  local status=0
  "$@" >>"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] && return 0
  {
    echo "$title failed ($status). Full log: $log"
    grep -E -A4 '(error|Error):|undefined reference' "$log" | head -80 || true
    echo "-- end of the log:"
    tail -n 25 "$log"
  } >&2
  exit "$status"
}

use_log() {  # use_log DIR: this run's log is DIR/vialu-sh.log, begun afresh
  mkdir -p "$1"
  log=$1/vialu-sh.log
  : >"$log"
}

install_missing() {  # install_missing [PACKAGE...]: the build's packages and any given
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  [ -z "$sudo" ] || $sudo -v  # asks for the password before the output goes to the log
  phase "Installing ${#missing[@]} packages (${missing[*]})" apt_install "${missing[@]}"
}

apt_install() {  # apt_install PACKAGE...: as root, or through install_missing's $sudo
  $sudo apt-get update && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "$@"
}

build() {  # build DIR CMAKE-ARGS...: configures and builds in DIR, logging to DIR/vialu-sh.log
  local dir=$1; shift
  phase "Configuring $dir" cmake -S . -B "$dir" "$@"
  phase "Building $dir" cmake --build "$dir" -j "$(nproc)"
}

case "${1:-run}" in
  run)
    use_log build-release
    install_missing
    build build-release -DCMAKE_BUILD_TYPE=Release -DVIALU_TESTS=OFF -DVIALU_BENCH=OFF
    exec ./build-release/vialu "${@:2}"
    ;;
  test)
    use_log build-test
    install_missing "${package_packages[@]}"  # the install test reads the man pages too
    build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIALU_SANITIZE=ON -DVIALU_BENCH=OFF
    # Each test case is a process of its own (the runner sets the offscreen platform and
    # the sanitizers' options); they run side by side.
    (cd build-test && ctest --output-on-failure --timeout 1500 -j "$(nproc)" "${@:2}")
    # The whole suite checks the package too; a run of chosen tests does not.
    [ $# -gt 1 ] || bash tools/check_package.sh
    ;;
  lint)
    use_log build-lint
    install_missing "${lint_packages[@]}"
    # Optimised, for the warnings that need the flow analysis; tests and benchmarks too.
    build build-lint -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIALU_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    # The core's sources, checked against .clang-tidy; a finding fails the run.
    core=$(git ls-files 'model/*.cpp' 'trace/*.cpp' 'timeline/*.cpp' 'render/*.cpp' 'export/*.cpp' 'session/*.cpp')
    echo "clang-tidy on $(wc -w <<<"$core") files of the core..."
    status=0
    # shellcheck disable=SC2086  # one word a file
    run-clang-tidy-14 -quiet -p build-lint -j "$(nproc)" $core >"build-lint/clang-tidy.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] || grep -q -E '(warning|error):' build-lint/clang-tidy.log; then
      grep -E -A3 '(warning|error):' build-lint/clang-tidy.log >&2 || tail -n 40 build-lint/clang-tidy.log >&2
      echo "clang-tidy found faults; full output: build-lint/clang-tidy.log" >&2
      exit 1
    fi
    ;;
  package)
    install_missing "${package_packages[@]}"
    bash tools/check_package.sh
    ;;
  bench)
    use_log build-bench
    install_missing
    build build-bench -DCMAKE_BUILD_TYPE=Release -DVIALU_TESTS=OFF
    ./build-bench/vialu_bench "${@:2}"  # shown on $DISPLAY when there is one, offscreen otherwise
    ;;
  fuzz)
    use_log build-fuzz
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
      options=()  # a target's own flags, one line in fuzz/fuzz_NAME.options
      [ ! -f "fuzz/fuzz_$name.options" ] || read -r -a options <"fuzz/fuzz_$name.options"
      echo "== fuzz $name for ${seconds}s ${options[*]}"
      status=0
      "$target" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" "$work" "fuzz/corpus/$name" \
        >"$work.log" 2>&1 || status=$?
      grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$work.log" || true
      [ "$status" -eq 0 ] || { tail -60 "$work.log" >&2; echo "fuzz $name failed ($status)" >&2; }
      rm -rf "$work" "$work.log"
      [ "$status" -eq 0 ] || exit 1
    done
    ;;
  *)
    echo "usage: $0 run [ARGS...]|test [CTEST-ARGS...]|lint|package|bench|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
