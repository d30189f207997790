#!/usr/bin/env bash
# Plays level 1 as a player would: the real Quendrix in a real X window (Xvfb), real key
# presses (xdotool), screenshots checked pixel by pixel. From the main menu into the
# game (Enter, then a key past the instructions); east into the wall, north to
# the bricks, a bomb, through the gap to the coin behind them, back and down a corridor
# to another coin; W let go under the pause menu leaves the player standing after the
# resume; then east until the spawn point raises its ghost, and wait to be
# caught; Space on the died screen starts a new game. Each step waits for what the
# screen shows (with a time limit), not for a fixed time where it can.
# Usage: play.sh <run folder> [screenshot folder]   (default: <run folder>/../e2e)
# Needs xvfb-run, xdotool, xwininfo and ImageMagick.
set -euo pipefail
run=$(cd "${1:?run folder}" && pwd)
shots=${2:-$run/../e2e}
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/common.sh"
game="$work/game"
copy_run_folder "$run" "$game"
rm -f "$shots"/play-*.png

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
game=$1; work=$2; here=$3; shots=$4
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
source "$here/common.sh"
say() { echo "play: $*"; }
# A failure keeps the last screenshot.
fail() {
  [ -f "$work/now.png" ] && cp "$work/now.png" "$shots/play-failed.png"
  echo "play: FAIL: $*" >&2
  exit 1
}

now="$work/now.png"
# Logical pixels (0..31) of the latest screenshot.
snap() { shot_logical "$now" > "$work/now.txt"; }
keep() { cp "$now" "$shots/play-$1.png"; }  # args: name
# Coin meter: yellow (at alpha 0.5) logical pixels of the top row.
meter() { awk '$2 == 0 && $3 > 120 && $4 > 110 && $5 < $3 - 60 { n++ } END { print n + 0 }' "$work/now.txt"; }
# Pale, violet-white pixels: the ghost.
ghostly() { awk '$3 > 170 && $4 > 150 && $5 > 190 { n++ } END { print n + 0 }' "$work/now.txt"; }
# Pixels that match the died picture.
died_match() { awk 'NR == FNR { want[$1 " " $2] = $3 " " $4 " " $5; next }
  { split(want[$1 " " $2], w, " "); if (($3 - w[1])^2 + ($4 - w[2])^2 + ($5 - w[3])^2 < 300) n++ }
  END { print n + 0 }' "$work/died.txt" "$work/now.txt"; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }  # args: key, seconds
# Taps a key (an arrow: a few degrees; W: a short step) until the test holds.
tap_until() {  # args: key, test, most taps, what, seconds a tap (0.04)
  local n
  for n in $(seq 1 "$3"); do
    snap
    eval "$2" && return 0
    hold "$1" "${5:-0.04}"
  done
  fail "$4 (after $3 taps)"
}
# Holds a key until the test holds.
hold_until() {  # args: key, seconds, what, test...
  local key=$1; shift
  xdotool keydown "$key"
  wait_for "$@"
  xdotool keyup "$key"
}

convert "$game/assets/ui/died.png" -scale 320x320! "$work/died.png"
logical "$work/died.png" > "$work/died.txt"

# Mean difference of two logical pictures, per pixel and channel.
differ() {  # args: a.txt, b.txt
  awk 'NR == FNR { a[$1 " " $2] = $3 " " $4 " " $5; next }
    function abs(v) { return v < 0 ? -v : v }
    { split(a[$1 " " $2], p, " "); d += abs($3 - p[1]) + abs($4 - p[2]) + abs($5 - p[3]) }
    END { printf "%d", d / (3 * 1024) }' "$1" "$2"
}
# The red ring of a bomb in its last second (blood red: blue above green).
ringed() { awk '$3 > 150 && $4 < 50 && $5 > $4 { n++ } END { print n + 0 }' "$work/now.txt"; }
# Brightness (R + G + B) of the view's centre: low when it looks down a long corridor.
deep() { awk '$1 >= 14 && $1 < 18 && $2 >= 12 && $2 < 20 { s += $3 + $4 + $5; n++ } END { printf "%d", s / n }' "$work/now.txt"; }
# The bomb's fuse flame (flame core and flame) ahead.
burning() { awk '$3 > 220 && $4 > 100 && $5 < 100 { n++ } END { print n + 0 }' "$work/now.txt"; }
# Brick-red pixels (red well above green and blue; fog keeps the ratios).
bricky() { awk '$3 >= 40 && $3 >= 1.7 * $4 && $3 >= 1.7 * $5 { n++ } END { print n + 0 }' "$work/now.txt"; }
# Bricks across the whole view, both edges included: the camera faces them squarely.
walled_in_bricks() {
  awk '$3 >= 40 && $3 >= 1.7 * $4 && $3 >= 1.7 * $5 { if ($1 < 6) l++; if ($1 >= 26) r++ }
    END { exit !(l >= 100 && r >= 100) }' "$work/now.txt"
}

# One play from the start; a failure ends the subshell it runs in.
play() {
  start_game "$work/game.log"
  echo "$pid" > "$work/game.pid"
  focus
  sleep 0.3
  # The main menu: Enter confirms "start", and a key leaves the instructions at once.
  xdotool key Return
  sleep 0.3
  xdotool key Return
  sleep 0.3
  snap; keep 01-start
  cp "$work/now.txt" "$work/start.txt"
  [ "$(meter)" = 0 ] || fail "the coin meter is not empty at the start"
  say "the play screen shows level 1, the meter empty"

  # The camera faces east. W into the wall (6, 18): the burial niche ahead comes nearer.
  hold_until w 5 "camera moved by W" eval '[ "$(differ "$work/start.txt" "$work/now.txt")" -ge 12 ]'
  hold w 1.0
  snap; keep 02-wall
  # Sideways (A: to the left, north) up column 5 until the bricks (5, 14) stop the camera.
  hold a 2.5
  # Face them: they fill the view, edge to edge, only when the camera faces north.
  hold Left 0.35
  tap_until Left walled_in_bricks 30 "turning left never faces the bricks"
  keep 03-bricks
  say "at the bricks"
  # The cell ahead blocks, so the bomb goes into the camera's own cell (5, 15); a step
  # back shows it burning.
  local tries
  for tries in 1 2 3; do
    hold space 0.3
    hold s 1.0
    snap
    [ "$(burning)" -ge 3 ] && break
    [ "$tries" = 3 ] && fail "no burning bomb ahead"
    hold w 1.2  # back to the bricks: a press lost on the way is tried again
  done
  keep 04-bomb
  cp "$work/now.txt" "$work/bomb.txt"
  say "a bomb burns before the bricks"
  # Gone off: neither its fuse flame nor the red ring of its last second shows.
  wait_for 4 "bomb gone off" eval '[ "$(burning)" -lt 3 ] && [ "$(ringed)" -lt 3 ]'
  keep 05-blast
  sleep 0.6  # the smoke clears
  # Where the bricks were, the way north is open now.
  hold w 0.8
  snap; keep 06-gap
  if walled_in_bricks || [ "$(bricky)" -ge 100 ]; then fail "the bricks still stand ($(bricky) brick pixels)"; fi
  say "the blast broke the bricks"

  # Through the gap to the coin (5, 13).
  hold_until w 6 "coin behind the bricks" eval '[ "$(meter)" -ge 1 ]'
  keep 07-coin
  say "the coin behind the bricks: the meter shows $(meter)"
  # Up to the wall beyond it, back (S) into row 15, sideways (D) east along it past
  # column 7, then back and sideways to the west (S and A) along the wall until the
  # camera drops into column 7, down to the coin (7, 21).
  hold w 1.0
  hold s 1.45
  hold d 1.5
  xdotool keydown a
  hold_until s 10 "coin down column 7" eval '[ "$(meter)" -ge 2 ]'
  xdotool keyup a
  keep 08-coin
  say "the coin down column 7: the meter shows $(meter)"

  # Forward (W) up column 7 until its end stops the camera in row 15, face east, and
  # walk along row 15 until the spawn point (14, 15) raises its ghost: into column 9 (a
  # path of five cells from the spawn point), then a step at a time.
  hold w 5.0
  hold Right 0.35
  tap_until Right '[ "$(deep)" -lt 60 ]' 30 "turning right never looks down row 15"
  keep 09-row15
  # W held as the pause menu opens and let go under it: back in play the player stands
  # and the view holds still (the play screen takes the keys as they are now).
  xdotool keydown w
  sleep 0.1
  xdotool key Escape
  wait_for 5 "the pause menu over a held W" menu_shows 10
  keep 09a-paused
  xdotool keyup w
  sleep 0.3
  xdotool key Escape
  wait_for 5 "play after the pause" eval '! menu_shows 10'
  sleep 0.2
  snap; keep 09b-resumed
  cp "$work/now.txt" "$work/resumed.txt"
  sleep 1
  snap; keep 09c-standing
  local moved
  moved=$(differ "$work/resumed.txt" "$work/now.txt")
  [ "$moved" -le 1 ] || fail "the view changes after W was let go under the pause menu (by $moved)"
  say "W let go under the pause menu: the player stands after the resume"
  hold w 1.5
  tap_until w '[ "$(ghostly)" -ge 6 ] && [ "$(died_match)" -lt 500 ]' 20 "no ghost rose from the spawn point" 0.2
  keep 10-ghost
  say "a ghost rose ($(ghostly) ghostly pixels)"
  # Stand and wait to be caught.
  wait_for 10 "died screen" eval '[ "$(died_match)" -ge 900 ]'
  keep 11-died
  say "caught: the died screen"
  # Space starts a new game: the maze again, the meter empty.
  xdotool key space
  wait_for 5 "new game after Space on the died screen" eval '[ "$(died_match)" -lt 500 ]'
  keep 12-again
  [ "$(meter)" = 0 ] || fail "the new game's meter is not empty"
  say "Space: a new game"
  stop_game "$work/game.log"
  rm -f "$work/game.pid"
}

# Key presses reach the game on a loaded machine with some delay, which turns and steps
# feel: a play that went astray is played again from the start.
for attempt in 1 2 3; do
  set +e
  ( set -e; play )
  code=$?
  set -e
  [ "$code" = 0 ] && exit 0
  if [ -f "$work/game.pid" ]; then
    gpid=$(cat "$work/game.pid")
    kill -TERM "$gpid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$work/game.pid"
  fi
  echo "play: attempt $attempt went astray" >&2
done
exit 1
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$work/inner.sh" "$game" "$work" "$here" "$shots"
echo "play: passed"
