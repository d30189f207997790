#!/usr/bin/env bash
# End to end: the real Quendrix binary in a real X window (Xvfb). Checks the window
# (320 x 320, titled "Quendrix"), that its first screen is the main menu drawn from the
# run folder's assets (its two labels at their rows, "start" selected, the maze behind
# them), also when started from another folder (the repository's root, a temporary
# folder), the --window-width option, a clean exit on SIGTERM and when another X
# client destroys the window, the start without a display (one line says so; no lines
# of the sound library's own), the start-up errors without the native module and with
# a display that does not answer, damaged assets found at the start (a sprite a game
# needs only later, a texture), and the error box of a damaged asset: its text names
# the file, it fits the screen, and SIGTERM or SIGINT end the game while it shows.
# tests/e2e/play.sh and flows.sh play the game itself and check the play screen.
# Usage: e2e.sh <run folder> [screenshot folder]   (needs xvfb-run, xdotool, xwininfo, ImageMagick)
set -euo pipefail
run=${1:?run folder}
shots=${2:-}
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$repo/tests/e2e/common.sh"

# A copy of the run folder with its assets (the first screen needs them).
game="$work/game"
copy_run_folder "$run" "$game"

# Starts the game without a window from the folder given and checks that the start
# fails: exit code 255 (-1) and an error line matching the pattern on stderr.
# Args: what (for the messages), folder, pattern, then the command with its environment.
start_fails() {
  local what=$1 from=$2 pattern=$3; shift 3
  local err="$work/start-fails.err" code=0
  (cd "$from" && timeout 60 env -u WAYLAND_DISPLAY "$@" >/dev/null 2>"$err") || code=$?
  [ "$code" = 255 ] || fail "$what: exit code $code, want 255: $(cat "$err")"
  grep -q "$pattern" "$err" || fail "$what: $(cat "$err")"
  echo "e2e: $what: exit 255 and $(grep -m1 "$pattern" "$err")"
}

# 1. Without the module: error text on stderr (no display), exit code -1.
mkdir "$work/nomodule"
cp "$run/Quendrix" "$work/nomodule/"
start_fails "no module" "$work/nomodule" "Could not load module lime@lime_init__prime" -u DISPLAY ./Quendrix

# Without a display the game runs without a window, and says so in one line. On a
# machine without a sound card (no /dev/snd) the sound library's own "ALSA lib" lines
# stay off standard error, and one line of the game's says there is no sound device.
out="$work/nodisplay.out"
code=0
(cd "$game" && QX_EXIT_AFTER_FRAMES=30 timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  -u SDL_AUDIODRIVER ./Quendrix >"$out" 2>"$work/nodisplay.err") || code=$?
[ "$code" = 0 ] || fail "no display: exit code $code, want 0: $(cat "$out" "$work/nodisplay.err")"
[ "$(grep -c ': No display is set (DISPLAY and WAYLAND_DISPLAY unset or empty): the game runs without a window$' "$out")" = 1 ] ||
  fail "no display: not one line that says so: $(cat "$out")"
! grep -q "ALSA lib" "$work/nodisplay.err" || fail "no display: the sound library's own lines: $(cat "$work/nodisplay.err")"
if [ ! -e /dev/snd ]; then
  [ "$(grep -c ': No sound device (' "$out")" = 1 ] || fail "no sound card: not one line that says so: $(cat "$out")"
fi
echo "e2e: no display: exit 0, one line says so$([ -e /dev/snd ] || echo ", one that there is no sound device"), no ALSA lines"

# A display that is named but does not answer: the start ends with an error that
# names it, instead of a game running on without a window. SDL reaches libdbus on
# the way, whose buffers the leak checker of the sanitizer build would report.
n=4242
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
start_fails "no display server" "$game" "^Error: Could not start: Cannot open the display \":$n\": " \
  DISPLAY=":$n" LSAN_OPTIONS="suppressions=$repo/tests/e2e/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ./Quendrix

# The menu's sprite file cut in half: the error names the file and says what is wrong.
cp -r "$game" "$work/cutsprite"
labels=assets/ui/labels.aseprite
head -c $(( $(stat -c %s "$game/$labels") / 2 )) "$game/$labels" >"$work/cutsprite/$labels"
start_fails "damaged sprite" "$work" "^Error: Damaged asset \"$labels\": frame [0-9]* of [0-9]*: " \
  -u DISPLAY "$work/cutsprite/Quendrix"
# A ghost's sprite cut to 100 bytes, which a game needs only once a ghost rises, and a
# folder in place of a texture of the levels: both end the start.
cp -r "$game" "$work/cutghost"
ghost=assets/sprites/ghost.aseprite
head -c 100 "$game/$ghost" >"$work/cutghost/$ghost"
start_fails "ghost cut short" "$work" \
  "^Error: Damaged asset \"$ghost\": the file header: the data ends: 128 bytes wanted, 100 left" \
  -u DISPLAY "$work/cutghost/Quendrix"
cp -r "$game" "$work/foldertexture"
texture=assets/textures/crypt.png
rm "$work/foldertexture/$texture" && mkdir "$work/foldertexture/$texture"
start_fails "texture folder" "$work" "^Error: Unreadable asset \"$texture\": a folder, not a file" \
  -u DISPLAY "$work/foldertexture/Quendrix"
# A menu level cut short: a long parse error for the box under Xvfb.
cp -r "$game" "$work/brokenlevel"
printf '%s' '{"width": 9, "height": 9, "tiles": [[{"floorTextureID": 0, "wallTextureID": ' \
  >"$work/brokenlevel/assets/levels/menu.json"

# 2. In a window under Xvfb.
cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
game=$1; work=$2; supp=$3
export SDL_AUDIODRIVER=dummy
# Under the sanitizer build: leaks of system libraries are not ours to fix.
export LSAN_OPTIONS="suppressions=$supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
source "$(dirname "$supp")/common.sh"
repo=$4; shots=$5
keep() { [ -z "$shots" ] || cp "$1" "$shots/$2"; }  # args: screenshot, name
snap() { shot "$work/now.png"; }
# The main menu: "start" (row 10) white and "quit" (row 16) grey, and the maze walking
# behind them, not a blank picture with labels.
main_menu() {
  menu_shows 10 "$work/now.png" && [ "$(convert "$work/now.png" -format "%k" info:)" -ge 8 ]
}

start_game "$work/game.log"
[ "$(size_of "$wid")" = 320x320 ] || fail "window is $(size_of "$wid"), want 320x320"
echo "e2e: window 320x320 titled Quendrix"

# The first screen is the main menu.
wait_for 10 "main menu with start selected and the maze behind it" main_menu
colours=$(convert "$work/now.png" -format "%k" info:)
echo "e2e: the first screen is the main menu, start selected, the maze behind ($colours colours)"
keep "$work/now.png" main-menu.png
stop_game "$work/game.log"
echo "e2e: SIGTERM ends the game with exit code 0"

# A window that another X client destroys ends the game as closing it does: exit code
# 0, and no X error (Xlib's own handler would end the game with exit code 1).
start_game "$work/destroyed.log"
xdotool windowclose "$wid"
for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "the game still runs 20 s after its window was destroyed"; fi
code=0
wait "$pid" || code=$?
[ "$code" = 0 ] || fail "exit code $code after the window was destroyed, want 0: $(tail -20 "$work/destroyed.log")"
! grep -q "X Error" "$work/destroyed.log" || fail "an X error after the window was destroyed: $(cat "$work/destroyed.log")"
echo "e2e: a window destroyed by another client ends the game with exit code 0"

# The same main menu whatever folder the game is started from: it reads its assets
# from its own folder.
elsewhere=$(mktemp -d)
for from in "$repo" "$elsewhere"; do
  start_game "$work/from.log"
  wait_for 10 "main menu started from $from" main_menu
  keep "$work/now.png" "main-menu-from-$([ "$from" = "$repo" ] && echo repository || echo temporary-folder).png"
  stop_game "$work/from.log"
  echo "e2e: started from $from: the main menu"
done
unset from
rmdir "$elsewhere"

# The error box of a damaged level: it fits the 1024-pixel screen, and SIGTERM or
# SIGINT end the game with exit code -1 while it shows.
# The toolkit's box has a name that xdotool's search does not match; xwininfo lists it.
error_box() { xwininfo -root -tree | awk '/^ *0x[0-9a-f]+ "Error":/ {print $1; exit}'; }
for signal in TERM INT; do
  (cd "$work" && exec "$work/brokenlevel/Quendrix") >"$work/box.log" 2>&1 &
  pid=$!
  box=""
  for _ in $(seq 1 200); do
    box=$(error_box)
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended without an error box: $(cat "$work/box.log")"
    sleep 0.1
  done
  [ -n "$box" ] || fail "no error box: $(cat "$work/box.log")"
  grep -q '^Error: Level "assets/levels/menu.json" is not JSON: ' "$work/box.log" || fail "box text: $(cat "$work/box.log")"
  width=$(xwininfo -id "$box" | awk '/Width:/ {print $2}')
  [ "$width" -le 1024 ] || fail "the error box is $width pixels wide, the screen 1024"
  sleep 0.3  # drawn
  import -window root "$work/box.png"
  keep "$work/box.png" error-box.png
  kill -"$signal" "$pid"
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "SIG$signal did not end the game while the box showed"; fi
  code=0
  wait "$pid" || code=$?
  [ "$code" = 255 ] || fail "SIG$signal while the box showed: exit code $code, want 255"
  # The box (a process of its own) goes with the game.
  for _ in $(seq 1 30); do [ -z "$(error_box)" ] && break; sleep 0.1; done
  [ -z "$(error_box)" ] || fail "the error box outlived the game after SIG$signal"
  echo "e2e: error box $width pixels wide; SIG$signal ends the game and its box, exit code 255"
done

start_game "$work/wide.log" --window-width=640
[ "$(size_of "$wid")" = 640x320 ] || fail "with --window-width=640 the window is $(size_of "$wid")"
echo "e2e: --window-width=640 gives 640x320"
stop_game "$work/wide.log"
INNER
chmod +x "$work/inner.sh"
[ -z "$shots" ] || mkdir -p "$shots"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$work/inner.sh" "$game" "$work" "$(cd "$(dirname "$0")" && pwd)/lsan.supp" \
  "$repo" "$shots"
echo "e2e: 1 passed, 0 failed"
