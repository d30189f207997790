#!/usr/bin/env bash
# tools/check-layers.sh [tree]: checks that the includes between the platform layer's
# folders, and between the platform and the game, run one way. Prints each include that
# goes against its arrow, naming its file, and exits 1 when there is one. The tree is
# the repository unless one is given (the check's own test builds small ones).
#
#   platform/ (top: events, geometry, log, clock, native table)
#     <- display, sound
#     <- tween (display, sound)
#     <- app (display, sound, tween)
#     <- assets (display, sound, app)
#   platform/ never includes code/, lumora/, korvel/ or src/.
#   Of platform/native/ (the module, the only code that includes SDL) only its table,
#   platform/native/LimeApi.h, is open to the rest, the game's folders among it.
#
# Every form of the preprocessor's include counts: "..." and <...>, indented, with
# spaces after the '#'. An angle include that does not begin with one of the tree's
# folders is a system header.
set -euo pipefail
tree=${1:-$(dirname "$0")/..}
cd "$tree"

# What each folder may include besides itself and the top of platform/.
declare -A allowed=(
  [top]=""
  [display]=""
  [sound]=""
  [tween]="display sound"
  [app]="display sound tween"
  [assets]="display sound app"
  [native]=""
)
table=platform/native/LimeApi.h
ours='platform|code|lumora|korvel|src'

bad=0
complain() {  # file, text
  echo "$1: $2"
  bad=1
}

# Every include of a file, one a line: the delimiter ('"' or '<') and the path.
includes() {
  sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"].*/\1 \2/p' "$1"
}

sources() {  # folders...
  local dirs=()
  for d in "$@"; do [ -d "$d" ] && dirs+=("$d"); done
  [ ${#dirs[@]} -eq 0 ] && return 0
  find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) -print0 | sort -z
}

# The platform's own files.
while IFS= read -r -d '' file; do
  rel=${file#platform/}
  case "$rel" in
    */*) room=${rel%%/*} ;;
    *) room=top ;;
  esac
  if [ -z "${allowed[$room]+known}" ]; then
    complain "$file" "platform/$room is not a folder of the check's table (tools/check-layers.sh): say what it may include"
    continue
  fi
  while read -r delimiter target; do
    if [ "$delimiter" = "<" ]; then
      case "$target" in
        SDL.h|SDL_*.h|SDL2/*)
          [ "$room" = native ] || complain "$file" "includes <$target>: only platform/native/ includes SDL"
          continue ;;
      esac
      [[ "$target" =~ ^($ours)/ ]] || continue  # a system header
    fi
    case "$target" in
      "$table") continue ;;  # the module's table is open to every folder
      platform/native/*)
        [ "$room" = native ] || complain "$file" "includes $target (of platform/native/ only $table is open outside the module)"
        continue ;;
      platform/*/*) to=${target#platform/}; to=${to%%/*} ;;
      platform/*) to=top ;;
      */*) complain "$file" "includes $target, outside the platform layer"; continue ;;
      *) [ "$room" = native ] && continue  # the module's own files, side by side
         complain "$file" "includes $target without its folder"; continue ;;
    esac
    [ "$to" = "$room" ] && continue
    # The top is open to every folder but the module.
    [ "$to" = top ] && [ "$room" != native ] && continue
    case " ${allowed[$room]} " in
      *" $to "*) ;;
      *) complain "$file" "includes $target (platform/$room may not include platform/$to)" ;;
    esac
  done < <(includes "$file")
done < <(sources platform)

# The game reaches the module only through the platform.
while IFS= read -r -d '' file; do
  while read -r delimiter target; do
    case "$target" in
      "$table") ;;
      platform/native/*) complain "$file" "includes $target (of platform/native/ only $table is open outside the module)" ;;
      SDL.h|SDL_*.h|SDL2/*) if [ "$delimiter" = "<" ]; then complain "$file" "includes <$target>: only platform/native/ includes SDL"; fi ;;
    esac
  done < <(includes "$file")
done < <(sources code lumora korvel)

if [ "$bad" = 0 ]; then echo "layers: every include runs one way"; fi
exit "$bad"
