#!/usr/bin/env bash
# Builds the Debian package (a Release build in build-package), unpacks it into a scratch root
# and checks it there: both programs start, the man pages read, the desktop entry, the
# AppStream metadata and the bash completion pass their tools, apt can install it, and
# lintian finds no error. A line a step; a failing step shows its tool's words.
# Needs: help2man lintian desktop-file-utils appstream dpkg-dev man-db bash-completion
# (tools/vialu.sh package installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-package
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
log=$scratch/log

fail() {  # fail WHAT: says what failed, with its tool's output, and stops
  echo "FAILED: $1" >&2
  [ -s "$log" ] && tail -40 "$log" >&2
  exit 1
}
step() {  # step WHAT COMMAND...: runs the command, its output kept for a failure
  local what=$1; shift
  "$@" >"$log" 2>&1 || fail "$what"
}

step "configure" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVIALU_TESTS=OFF -DVIALU_BENCH=OFF
step "build" cmake --build "$build" -j "$(nproc)"
rm -f "$build"/vialu_*.deb
step "cpack" bash -c "cd '$build' && cpack -G DEB"
debs=("$build"/vialu_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no vialu_*.deb"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) kB, depends on $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | wc -l) packages"

step "apt-get install --simulate" apt-get install --simulate -qq "./$deb"
echo "apt: installable with what Debian has"

root=$scratch/root
step "dpkg-deb -x" dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
for program in vialu vialu-render; do
  said=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/$program" --version 2>"$log") || fail "$program --version"
  [ "$said" = "$program $version" ] || { echo "$said" >"$log"; fail "$program --version says the package's version"; }
done
echo "programs: vialu --version and vialu-render --version say $version"

# The window on the offscreen platform, with the demo map, kept away from the user's
# settings: it must still be running when stopped after a few seconds.
status=0
HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state QT_QPA_PLATFORM=offscreen \
  timeout 5 "$root/usr/bin/vialu" "$root/usr/share/vialu/samples/demo_map.bmp" >"$log" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the window ended by itself (exit $status) instead of running"
echo "window: ran 5 s on the offscreen platform with the demo map"

for program in vialu vialu-render; do
  page=$root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || { : >"$log"; fail "no man page $program(1)"; }
  # Read as lintian reads it: groff's warnings count.
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$log" || fail "man -l $program.1.gz"
  [ -s "$log" ] && fail "man -l $program.1.gz warns"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>"$log" | grep -q "^SYNOPSIS" || fail "man -l $program.1.gz has no synopsis"
done
echo "man pages: vialu(1) and vialu-render(1) read with man -l, without warnings"

desktop-file-validate "$root/usr/share/applications/vialu.desktop" >"$log" 2>&1 || fail "desktop-file-validate"
[ -s "$log" ] && fail "desktop-file-validate reports"
echo "desktop entry: desktop-file-validate reports nothing"

metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "${metainfo[@]}" >"$log" 2>&1 || fail "appstreamcli validate"
grep -qE '^[EWIP]:' "$log" && fail "appstreamcli validate reports"
echo "metainfo: appstreamcli validate --no-net --pedantic reports nothing"

# The completion as bash runs it for "vialu-render --fo<Tab>" and "vialu-render -o <Tab>".
completion=$root/usr/share/bash-completion/completions/vialu-render
cat >"$scratch/complete.bash" <<'EOF'
source /usr/share/bash-completion/bash_completion
source "$1"
cd "$2"
COMP_WORDS=(vialu-render --fo); COMP_CWORD=1; COMP_LINE="vialu-render --fo"; COMP_POINT=${#COMP_LINE}
_vialu_render; echo "options: ${COMPREPLY[*]}"
COMP_WORDS=(vialu-render -o ''); COMP_CWORD=2; COMP_LINE="vialu-render -o "; COMP_POINT=${#COMP_LINE}
_vialu_render; echo "outputs: $(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')"
EOF
mkdir "$scratch/files"
touch "$scratch/files/"{film.mp4,map.bmp,notes.txt,film.webm,params.vrd}
said=$(bash "$scratch/complete.bash" "$completion" "$scratch/files" 2>"$log") || fail "bash completion"
expected=$'options: --follow --force\noutputs: film.mp4 film.webm map.bmp '
[ "$said" = "$expected" ] || { echo "$said" >"$log"; fail "bash completion completes --fo and -o"; }
echo "bash completion: option names and output files by extension"

lintian --fail-on error "$deb" >"$log" 2>&1 || fail "lintian"
tags=$(grep '^W:' "$log" | cut -d' ' -f3 | sort -u | tr '\n' ' ' || true)
echo "lintian: no error, $(grep -c '^W:' "$log" || true) warnings${tags:+ (${tags% })}"
