#!/usr/bin/env bash
# The whole game as a player plays it: the real Quendrix in a window under Xvfb,
# keys only through xdotool, and a pad through the scripted pad (QX_PAD_COMMANDS: the
# platform attaches a virtual pad and applies one line of the file a frame). It plays
# a copy of the run folder whose played level is a short corridor: one step forward
# raises a ghost that catches the player, and a short walk back takes the only coin.
#
#   keys: main menu (S, W move the selection) -> Enter -> keyboard instructions, left
#         alone to their end -> play -> Escape: pause -> Escape: resume -> a step:
#         caught -> died -> Space: a new game -> back to the coin -> survived -> Enter:
#         main menu -> S, Enter: "quit", exit code 0
#   pad:  A -> gamepad instructions -> a button: play -> START: pause -> the stick
#         down one step -> A: "quit", exit code 0 (on the fixed step clock,
#         QX_FIXED_STEP=1); and a pad file written before the start: its first two
#         lines, A pressed and released, lead to the gamepad instructions
#
# Each screen is checked in a screenshot by what only it shows: the menus by their
# label colours at their rows, the instructions by their first frame, the end
# screens by their picture at full opacity, play by being none of these. The
# reference pictures are drawn by e2e_pictures from the same assets. The screenshots
# of the last run stay in the screenshot folder.
# Usage: flows.sh <run folder> <e2e_pictures> <screenshot folder>
set -euo pipefail
run=${1:?run folder}
pictures=${2:?e2e_pictures}
shots=${3:?screenshot folder}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$shots"
mkdir -p "$shots"

game="$work/game"
copy_run_folder "$run" "$game"
# The corridor, cells 1 to 9 of row 1: the coin in cell 2, the player in cell 4
# facing +x, a ghost spawn point in cell 8. From cell 4 the spawn point's path is four
# cells long; one step into cell 5 makes it three, which raises the ghost.
wall='{"wallTextureID": 0, "floorTextureID": 1, "ceilTextureID": 2, "collision": true}'
open='{"floorTextureID": 1, "ceilTextureID": 2, "collision": false}'
columns=""
for x in $(seq 0 10); do
  middle=$open; { [ "$x" = 0 ] || [ "$x" = 10 ]; } && middle=$wall
  columns+="${columns:+, }[$wall, $middle, $wall]"
done
cat > "$game/assets/levels/level1.json" <<LEVEL
{"mapWidth": 11, "mapHeight": 3, "textures": ["stone.png", "floor.png", "ceiling.png"], "tiles": [$columns],
 "mobs": [{"type": "player", "x": 4.5, "y": 1.5}, {"type": "coin", "x": 2.5, "y": 1.5},
          {"type": "ghost_spawn", "x": 8.5, "y": 1.5}]}
LEVEL

refs="$work/refs"
"$pictures" 10 "$refs" "$run/assets/ui/died.png" "$run/assets/ui/survived.png" \
  "$run/assets/ui/instructions_kb.aseprite" "$run/assets/ui/instructions_gp.aseprite"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
game=$1; work=$2; refs=$3; shots=$4; here=$5
source "$here/common.sh"
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# A failure keeps the last screenshot.
fail() {
  [ -f "$work/now.png" ] && cp "$work/now.png" "$shots/failed.png"
  echo "flows: FAIL: $* (the screen is in failed.png)" >&2
  exit 1
}
key() { xdotool key --delay 60 "$@"; }
snap() { shot "$work/now.png"; }
keep() { cp "$work/now.png" "$shots/$1.png"; echo "flows: $1"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
is_instructions() {  # args: kb or gp
  for f in "$refs/instructions_$1"-*.png; do same "$work/now.png" "$f" && return 0; done
  return 1
}
is_play() {
  ! row_has "$work/now.png" 105 '#FFFFFF' && ! row_has "$work/now.png" 165 '#FFFFFF' && ! is_instructions kb && ! is_instructions gp &&
    ! same "$work/now.png" "$refs/died.png" && ! same "$work/now.png" "$refs/survived.png" &&
    [ "$(convert "$work/now.png" -format %k info:)" -ge 8 ]
}
wait_exit() {  # args: log file
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the game still runs after \"quit\""
  local code=0
  wait "$pid" || code=$?
  [ "$code" = 0 ] || { tail -40 "$1" >&2; fail "exit code $code after \"quit\", want 0"; }
  echo "flows: \"quit\" ends the game with exit code 0"
}
pad() { printf '%s\n' "$@" >>"$work/pad.txt"; }
since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }  # args: a time of date +%s.%N

# --- keys ---
start_game "$work/keys.log"
focus
wait_for 10 "the main menu, start selected" menu_shows 10; keep 01-menu
key s; wait_for 3 "quit selected after S" menu_shows 16; keep 02-menu-quit
key w; wait_for 3 "start selected after W" menu_shows 10
entered=$(date +%s.%N)
key Return
wait_for 3 "the keyboard instructions" is_instructions kb
same "$work/now.png" "$refs/instructions_kb-0.png" || fail "the keyboard instructions do not start at their first frame"
keep 03-instructions-kb
# Left alone they stay to their end, 7.4 s on the wall clock from Enter at the
# earliest: every screenshot taken within 6.5 s of Enter must show them, and they are
# watched until one is taken 4 s after it. A screenshot that comes later (a busy
# machine) tells nothing and ends the watch.
while :; do
  sleep 0.2; snap
  taken=$(since "$entered")
  awk -v t="$taken" 'BEGIN { exit !(t >= 6.5) }' && break
  is_instructions kb || fail "the keyboard instructions left before their end (${taken} s after Enter)"
  awk -v t="$taken" 'BEGIN { exit !(t >= 4) }' && break
done
wait_for 8 "the play screen after the instructions' end" is_play; keep 04-play
key Escape; wait_for 3 "the pause menu, resume selected" menu_shows 10; keep 05-pause
key Escape; wait_for 3 "the play screen again" is_play; keep 06-resumed
xdotool keydown w; sleep 0.5; xdotool keyup w
wait_for 15 "the died screen at full opacity" same "$work/now.png" "$refs/died.png"; keep 07-died
key space; wait_for 3 "a new game after Space" is_play; keep 08-new-game
xdotool keydown s; sleep 1.5; xdotool keyup s
wait_for 15 "the survived screen at full opacity" same "$work/now.png" "$refs/survived.png"; keep 09-survived
key Return; wait_for 3 "the main menu after Enter" menu_shows 10; keep 10-menu-again
key s; wait_for 3 "quit selected" menu_shows 16
key Return
wait_exit "$work/keys.log"

# --- pad ---
# On the frame-counted clock (QX_FIXED_STEP=1), as a replay runs: the stick's sum below
# counts frames, not how late they came on a busy machine.
: >"$work/pad.txt"
export QX_PAD_COMMANDS="$work/pad.txt" QX_FIXED_STEP=1
start_game "$work/pad.log"
wait_for 10 "the main menu" menu_shows 10
grep -q "Gamepad connected: Scripted pad" "$work/pad.log" || fail "the scripted pad did not connect"
grep -q "QX_FIXED_STEP=1: the clock moves one frame period a frame" "$work/pad.log" ||
  fail "the fixed step was not turned on"
pad "button 0 1" "button 0 0"
wait_for 3 "the gamepad instructions after A" is_instructions gp
same "$work/now.png" "$refs/instructions_gp-0.png" || fail "the gamepad instructions do not start at their first frame"
keep 11-instructions-gp
pad "button 1 1" "button 1 0"; wait_for 3 "the play screen after a button" is_play; keep 12-pad-play
pad "button 6 1" "button 6 0"; wait_for 3 "the pause menu after START" menu_shows 10; keep 13-pad-pause
# The stick fully down for eight frames (one command line a frame): the selection
# moves once its sum reaches one, after six frames, and not again.
pad "axis 1 1" "axis 1 1" "axis 1 1" "axis 1 1" "axis 1 1" "axis 1 1" "axis 1 1" "axis 1 1" "axis 1 0"
wait_for 3 "quit selected by the stick" menu_shows 16; keep 14-pad-quit
pad "button 0 1" "button 0 0"
wait_exit "$work/pad.log"

# --- a pad file written before the start ---
# Its first line is not lost while the pad connects: A pressed and released leaves the
# main menu for the gamepad instructions.
printf 'button 0 1\nbutton 0 0\n' >"$work/first.txt"
export QX_PAD_COMMANDS="$work/first.txt"
start_game "$work/first.log"
wait_for 5 "the gamepad instructions from the file's first line" is_instructions gp; keep 15-pad-file-first-line
stop_game "$work/first.log"
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$work/inner.sh" "$game" "$work" "$refs" "$shots" "$here"
echo "flows: both flows passed; screenshots in $shots"
