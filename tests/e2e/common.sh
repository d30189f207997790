# Shared by the end-to-end scripts, sourced by each script and again inside xvfb-run:
# the copy of the run folder, starting and stopping the real game in its window,
# waiting for what the screen shows, screenshots and their pixels, the menus' labels.
# Needs $game (a run folder copy) and $work (a scratch folder); wait_for also needs a
# snap function (a screenshot into $work/now.png, and whatever the script reads of it).

fail() { echo "e2e: FAIL: $*" >&2; exit 1; }

# A copy of the run folder with what the game reads: the executable, the native
# module, the assets and the manifest.
copy_run_folder() {  # args: run folder, copy
  local run=$1 copy=$2
  [ -f "$run/manifest/default.json" ] || fail "no $run/manifest/default.json: build the assets first"
  mkdir -p "$copy/manifest"
  cp "$run/Quendrix" "$run/liblime.so" "$copy/"
  cp -r "$run/assets" "$copy/"
  cp "$run/manifest/default.json" "$copy/manifest/"
}

# Starts $game/Quendrix with the given options, from the folder $from when set (else
# from $game); sets $pid and $wid. Waits for the window, then for a drawn frame (a
# screenshot that is not one colour).
start_game() {  # args: log file, options...
  local log=$1; shift
  # The server answers before the game looks for it (a game that finds no display
  # ends at once). The scripts start Xvfb with -noreset: without it the server resets
  # when its last client leaves, this check's own among them, and refuses the game's
  # connection while it does.
  for _ in $(seq 1 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  (cd "${from:-$game}" && exec "$game/Quendrix" "$@") >"$log" 2>&1 &
  pid=$!
  wid=""
  # Up to 60 s: a sanitizer build on a busy machine can take long to open its window.
  for _ in $(seq 1 600); do
    wid=$(xdotool search --onlyvisible --name '^Quendrix$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended early: $(cat "$log")"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window titled Quendrix within 60 s; the game said: $(tail -20 "$log")"
  for _ in $(seq 1 100); do
    import -window "$wid" "$work/started.png" 2>/dev/null &&
      [ "$(convert "$work/started.png" -format "%k" info:)" -gt 1 ] && return 0
    sleep 0.1
  done
  fail "the window shows nothing"
}
size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
stop_game() {  # args: log file
  local log=$1
  kill -TERM "$pid"
  local code=0
  wait "$pid" || code=$?
  [ "$code" = 0 ] || { tail -40 "$log" >&2; fail "exit code $code after SIGTERM, want 0"; }
}
focus() { xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"; }
shot() { import -window "$wid" "$1"; }  # args: file
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }  # args: file, x, y
# The 32 x 32 logical picture of a 320 x 320 picture, one "x y r g b" line a pixel
# (each logical pixel is a 10 x 10 block of one colour, so the average is that colour).
logical_txt() { awk -F'[ ,:()]+' 'NR > 1 { print $1, $2, $3, $4, $5 }'; }
logical() { convert "$1" -scale 32x32! -depth 8 txt:- | logical_txt; }  # args: file
# A screenshot into file, and its logical picture on standard output.
shot_logical() { import -window "$wid" "$1" && logical "$1"; }  # args: file

# Takes screenshots (snap) until the test command holds, at most the given seconds; the
# game must run meanwhile.
wait_for() {  # args: seconds, what, test...
  local seconds=$1 what=$2; shift 2
  local end=$(( $(date +%s) + seconds ))
  while :; do
    [ -z "${pid:-}" ] || kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $what"
    snap
    "$@" && return 0
    [ "$(date +%s)" -lt "$end" ] || fail "no $what within $seconds s"
    sleep 0.1
  done
}

# Whether window row y of a screenshot (the middle of logical row y / 10) holds
# colour #RRGGBB.
row_has() { convert "$1" -crop "320x1+0+$2" +repage -unique-colors txt:- | grep -qi "$3"; }  # args: file, y, colour
# Whether a screenshot shows a menu of two labels (the main menu, the pause menu) with
# the item at logical row 10 or 16 selected: that label white, the other grey.
menu_shows() {  # args: the selected item's logical row (10 or 16), file ($work/now.png)
  local file=${2:-$work/now.png} mine=$(( $1 * 10 + 5 )) other=$(( $1 == 10 ? 165 : 105 ))
  row_has "$file" "$mine" '#FFFFFF' && row_has "$file" "$other" '#666666' && ! row_has "$file" "$other" '#FFFFFF'
}
