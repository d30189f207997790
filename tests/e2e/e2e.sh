#!/usr/bin/env bash
# End to end: the real Quendrix binary in a real X window (Xvfb). Checks the window
# (320 x 320, titled "Quendrix"), that it shows the play screen drawn from the run
# folder's assets, the --window-width option, a clean exit on SIGTERM, and the start-up
# error without the native module. tests/e2e/play.sh plays the game itself.
# Usage: e2e.sh <run folder>   (needs xvfb-run, xdotool, xwininfo, ImageMagick)
set -euo pipefail
run=${1:?run folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "e2e: FAIL: $*" >&2; exit 1; }

# A copy of the run folder with its assets (the first screen needs them).
[ -f "$run/manifest/default.json" ] || fail "no $run/manifest/default.json: build the assets first"
game="$work/game"
mkdir -p "$game/manifest"
cp "$run/Quendrix" "$run/liblime.so" "$game/"
cp -r "$run/assets" "$game/"
cp "$run/manifest/default.json" "$game/manifest/"

# 1. Without the module: error text on stderr (no display), exit code -1.
mkdir "$work/nomodule"
cp "$run/Quendrix" "$work/nomodule/"
set +e
(cd "$work/nomodule" && env -u DISPLAY -u WAYLAND_DISPLAY ./Quendrix >"$work/nomodule.out" 2>"$work/nomodule.err")
code=$?
set -e
[ "$code" = 255 ] || fail "without the module: exit code $code, want 255"
grep -q "Could not load module lime@lime_init__prime" "$work/nomodule.err" || fail "without the module: $(cat "$work/nomodule.err")"
echo "e2e: no module: exit 255 and the error text"

# 2. In a window under Xvfb.
cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
game=$1; work=$2; supp=$3
export SDL_AUDIODRIVER=dummy
# Under the sanitizer build: leaks of system libraries are not ours to fix.
export LSAN_OPTIONS="suppressions=$supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
source "$(dirname "$supp")/common.sh"

start_game "$work/game.log"
[ "$(size_of "$wid")" = 320x320 ] || fail "window is $(size_of "$wid"), want 320x320"
echo "e2e: window 320x320 titled Quendrix"

# The play screen: the maze in the picture, not a blank window.
import -window "$wid" "$work/first.png"
colours=$(convert "$work/first.png" -format "%k" info:)
[ "$colours" -ge 8 ] || fail "the first screen shows $colours colours: no maze drawn"
echo "e2e: the first screen shows the maze ($colours colours)"
stop_game "$work/game.log"
echo "e2e: SIGTERM ends the game with exit code 0"

start_game "$work/wide.log" --window-width=640
[ "$(size_of "$wid")" = 640x320 ] || fail "with --window-width=640 the window is $(size_of "$wid")"
echo "e2e: --window-width=640 gives 640x320"
stop_game "$work/wide.log"
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/inner.sh" "$game" "$work" "$(cd "$(dirname "$0")" && pwd)/lsan.supp"
echo "e2e: 1 passed, 0 failed"
