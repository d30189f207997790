#!/usr/bin/env bash
# Benchmarks of the running game (by hand; figures on stdout):
#   - the frame loop at 60 fps on the main menu (the first screen: its background
#     walks and is drawn every frame, the labels stand still), and on the play screen,
#     standing still and walking (a scripted gamepad, QX_PAD_COMMANDS, confirms "start"
#     and leaves the instructions with A, then, walking, holds the left stick forward
#     and the right stick turning, so the camera walks in circles round the start
#     room): the game process's share of one core in steady state (the CPU time of all its threads
#     from /proc/PID/task/*/schedstat, in nanoseconds: the clock-tick counts of
#     /proc/PID/stat are sampled and too coarse for 1 %; over a window that starts
#     after start-up), headless (SDL's dummy video and audio drivers) and
#     in a real window under Xvfb; the difference is what presenting to X costs;
#   - start-up to the first frame: from just before the process starts to the first
#     presented frame (a diagnostic line when QX_EXIT_AFTER_FRAMES is set), best of 5;
#   - resident memory (VmRSS) in steady state, and the peak (VmHWM).
# Usage: bench/shell/run.sh [run folder] [seconds]   (default build/release/run, 10 s)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
run=${1:-$root/build/release/run}
seconds=${2:-10}
[ -x "$run/Quendrix" ] || { echo "no $run/Quendrix: build first (scripts/build release)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/game"
mkdir -p "$game/manifest"
cp "$run/Quendrix" "$run/liblime.so" "$game/"
[ -d "$run/assets" ] && cp -r "$run/assets" "$game/"
if [ -f "$run/manifest/default.json" ]; then cp "$run/manifest/default.json" "$game/manifest/"
else echo '{"name": "default", "assets": []}' > "$game/manifest/default.json"; fi

# The steady-state probe: runs the game, waits 2 s, measures CPU time over the
# window, prints "cpu_ns seconds rss_kb hwm_kb".
cat > "$work/probe.sh" <<'PROBE'
#!/usr/bin/env bash
set -euo pipefail
game=$1; seconds=$2; pad=${3:-}
cd "$game"
[ -n "$pad" ] && export QX_PAD_COMMANDS=$pad
QX_EXIT_AFTER_FRAMES=$(( (seconds + 4) * 60 )) SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ./Quendrix >/dev/null 2>&1 &
pid=$!
# "thread-id nanoseconds" for each thread; a thread started within the window counts from 0.
cpu() { for t in /proc/$pid/task/*; do echo "${t##*/} $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)"; done; }
sleep 2
a=$(cpu)
sleep "$seconds"
b=$(cpu)
ns=$(awk 'NR == FNR { a[$1] = $2; next } { s += $2 - (($1 in a) ? a[$1] : 0) } END { printf "%d", s }' \
       <(echo "$a") <(echo "$b"))
rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
hwm=$(awk '/VmHWM/ {print $2}' /proc/$pid/status)
kill -TERM $pid; wait $pid || true
echo "$ns $seconds $rss $hwm"
PROBE
chmod +x "$work/probe.sh"
share() { awk '{ printf "%.2f", $1 / 1e9 * 100 / $2 }' <<<"$1"; }
mb() { awk -v f="$2" '{ printf "%.1f", $f / 1024 }' <<<"$1"; }

# Into the game: A confirms "start", A leaves the instructions (one line a frame).
printf 'button 0 1\nbutton 0 0\nbutton 0 1\nbutton 0 0\n' > "$work/play.pad"
# The walk: then forward at full stick, turning at 0.4 (one turn in about 5 s).
{ cat "$work/play.pad"; printf 'axis 1 -1\naxis 2 0.4\n'; } > "$work/walk.pad"
for mode in menu standing walking; do
  case $mode in
    menu) pad=""; screen="the main menu" ;;
    standing) pad="$work/play.pad"; screen="the play screen, standing" ;;
    walking) pad="$work/walk.pad"; screen="the play screen, walking" ;;
  esac
  echo "frame loop at 60 fps on $screen, ${seconds} s steady state:"
  h=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy "$work/probe.sh" "$game" "$seconds" "$pad")
  echo "  headless:   $(share "$h") % of one core (goal < 1 %)"
  [ "$mode" = menu ] && hs=$h
  if command -v xvfb-run >/dev/null; then
    x=$(xvfb-run -a -s "-screen 0 1024x768x24" "$work/probe.sh" "$game" "$seconds" "$pad")
    echo "  under Xvfb: $(share "$x") % of one core (goal < 4 %); presenting to X: $(awk -v a="$(share "$x")" -v b="$(share "$h")" 'BEGIN { printf "%.2f", a - b }') points of it"
    [ "$mode" = menu ] && xs=$x
  fi
done
h=$hs; x=${xs:-}

best=""
for _ in 1 2 3 4 5; do
  t0=$(date +%s.%N)
  line=$(cd "$game" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
         QX_EXIT_AFTER_FRAMES=1 ./Quendrix 2>/dev/null | grep "First frame presented at")
  t1=${line##* }
  ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
  if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
done
echo "start-up to first frame, headless, best of 5: $best ms (goal < 200 ms)"
echo "resident memory headless, main menu: $(mb "$h" 3) MB now, $(mb "$h" 4) MB peak (goal < 40 MB)"
[ -n "${x:-}" ] && echo "resident memory under Xvfb, main menu: $(mb "$x" 3) MB now, $(mb "$x" 4) MB peak"
exit 0
