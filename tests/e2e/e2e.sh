#!/usr/bin/env bash
# End to end: the real Quendrix binary in a real X window (Xvfb). Checks the window
# (320 x 320, titled "Quendrix"), a key sent with xdotool reaching the screen (its
# diagnostic line and its lamp in a screenshot), the --window-width option, a clean
# exit on SIGTERM, and the start-up error without the native module.
# Usage: e2e.sh <run folder>   (needs xvfb-run, xdotool, xwininfo, ImageMagick)
set -euo pipefail
run=${1:?run folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "e2e: FAIL: $*" >&2; exit 1; }

# A copy of the run folder, so a missing asset tree (before the assets are built)
# does not stop the game: an empty library is enough here.
game="$work/game"
mkdir -p "$game/manifest"
cp "$run/Quendrix" "$run/liblime.so" "$game/"
[ -d "$run/assets" ] && cp -r "$run/assets" "$game/"
if [ -f "$run/manifest/default.json" ]; then
  cp "$run/manifest/default.json" "$game/manifest/"
else
  echo '{"name": "default", "assets": []}' > "$game/manifest/default.json"
fi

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
fail() { echo "e2e: FAIL: $*" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
# Under the sanitizer build: leaks of system libraries are not ours to fix.
export LSAN_OPTIONS="suppressions=$supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

start_game() {  # args: log file, options...
  local log=$1; shift
  (cd "$game" && exec ./Quendrix "$@") >"$log" 2>&1 &
  pid=$!
  wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --name '^Quendrix$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended early: $(cat "$log")"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window titled Quendrix"
  sleep 0.5  # let the game reach its frame loop
}
size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
stop_game() {  # args: log file
  local log=$1
  kill -TERM "$pid"
  local code=0
  wait "$pid" || code=$?
  [ "$code" = 0 ] || { tail -40 "$log" >&2; fail "exit code $code after SIGTERM, want 0"; }
}
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

start_game "$work/game.log"
[ "$(size_of "$wid")" = 320x320 ] || fail "window is $(size_of "$wid"), want 320x320"
echo "e2e: window 320x320 titled Quendrix"

xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3
xdotool keydown w
sleep 0.3
import -window "$wid" "$work/held.png"
xdotool keyup w
for _ in $(seq 1 30); do grep -q "Key down: 119" "$work/game.log" && break; sleep 0.1; done
grep -q "Key down: 119" "$work/game.log" || fail "the key did not reach the screen: $(cat "$work/game.log")"
echo "e2e: key W reached the screen (diagnostic line)"
# W's lamp: logical pixel (4, 2), so window pixels 40..59 x 20..39 at scale 10.
lit=$(pixel "$work/held.png" 45 25)
case "$lit" in
  "srgb(255,208,64)"*) ;;
  *) fail "W's lamp is $lit in the screenshot, want srgb(255,208,64)" ;;
esac
# A pixel of the background.
bg=$(pixel "$work/held.png" 155 95)
case "$bg" in
  "srgb(16,16,24)"*) ;;
  *) fail "background is $bg, want srgb(16,16,24)" ;;
esac
echo "e2e: screenshot shows the held key"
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
