#!/usr/bin/env bash
# scripts/run and scripts/test on a copy of the scripts, with a stand-in for cmake and
# ctest: the build shows the build tool's own counter while it runs (a first build
# takes minutes), leaves out the lines of targets that were up to date, and keeps
# scripts/run's standard output for the program; a build that fails starts nothing.
# Usage: scripts-test.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tree="$work/tree"
mkdir -p "$tree/scripts/deps" "$tree/tools" "$work/bin"
cp "$repo"/scripts/{run,test,build,install-deps} "$tree/scripts/"
cp "$repo/tools/check-layers.sh" "$tree/tools/"
# cmake: a configure that writes a cache and talks (which nobody should see), and a
# build that counts as make does, then fails when asked to.
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "$1" = --build ]; then
  printf '[ 10%%] Building CXX object a.o\n[ 20%%] Built target a\n[100%%] Linking CXX executable Quendrix\n'
  [ -z "${STUB_BUILD_FAILS:-}" ] || { echo "a.cpp:1:1: error: broken" >&2; exit 2; }
  exit 0
fi
while [ $# -gt 0 ]; do [ "$1" = -B ] && { mkdir -p "$2"; touch "$2/CMakeCache.txt"; }; shift; done
echo "-- Configuring done"
STUB
printf '#!/usr/bin/env bash\necho "ctest $*"\n' >"$work/bin/ctest"
mkdir -p "$tree/build/release/run" "$tree/build/release/src"
printf '#!/usr/bin/env bash\necho "Quendrix $*"\n' >"$tree/build/release/run/Quendrix"
printf '#!/usr/bin/env bash\necho "wendle-server $*"\n' >"$tree/build/release/src/wendle-server"
chmod +x "$work/bin/"* "$tree/build/release/run/Quendrix" "$tree/build/release/src/wendle-server"
export PATH="$work/bin:$PATH"

# Runs a script of the copy; its output in $work/out and $work/err, its exit code in code.
run() {
  code=0
  "$tree/scripts/$1" "${@:2}" >"$work/out" 2>"$work/err" || code=$?
}
has() { grep -qF -- "$2" "$work/$1"; }  # stream, text

# scripts/run: a first build, then one with the build folder configured.
for first in yes no; do
  run run --window-width=640
  what="scripts/run ($([ $first = yes ] && echo "first build" || echo "configured"))"
  [ "$code" = 0 ] || fail "$what: exit code $code: $(cat "$work/err")"
  [ "$(cat "$work/out")" = "Quendrix --window-width=640" ] || fail "$what: standard output: $(cat "$work/out")"
  has err "[ 10%] Building CXX object a.o" && has err "[100%] Linking CXX executable Quendrix" ||
    fail "$what: no build progress: $(cat "$work/err")"
  ! has err "Built target" || fail "$what: up-to-date targets listed: $(cat "$work/err")"
  ! has err "-- Configuring" || fail "$what: the configure's own talk: $(cat "$work/err")"
  if [ $first = yes ]; then
    has err "scripts/build: configuring build/release" || fail "$what: the configure not announced: $(cat "$work/err")"
  else
    ! has err "configuring" || fail "$what: announces a configure it did not need: $(cat "$work/err")"
  fi
done

run run server
[ "$code" = 0 ] && [ "$(cat "$work/out")" = "wendle-server " ] && has err "[ 10%] Building CXX object a.o" ||
  fail "scripts/run server: exit code $code: $(cat "$work/out" "$work/err")"

STUB_BUILD_FAILS=1 run run
[ "$code" != 0 ] || fail "a failed build: scripts/run ends with exit code 0"
[ ! -s "$work/out" ] || fail "a failed build: the game started: $(cat "$work/out")"
has err "error: broken" || fail "a failed build: its error not shown: $(cat "$work/err")"

# scripts/test: the progress of both builds, then the tests.
run test
[ "$code" = 0 ] || fail "scripts/test: exit code $code: $(cat "$work/out" "$work/err")"
[ "$(grep -c '^\[ 10%\] Building CXX object a.o$' "$work/out")" = 2 ] || fail "scripts/test: progress: $(cat "$work/out")"
! has out "Built target" || fail "scripts/test: up-to-date targets listed: $(cat "$work/out")"
[ "$(grep -c '^ctest ' "$work/out")" = 2 ] || fail "scripts/test: the tests did not run twice: $(cat "$work/out")"

if [ "$failures" -gt 0 ]; then echo "scripts: $failures failed"; exit 1; fi
echo "scripts: scripts/run and scripts/test show the build's progress; a failed build starts nothing"
