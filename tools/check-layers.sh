#!/usr/bin/env bash
# tools/check-layers.sh: checks that the includes between the platform layer's folders,
# and between the platform and the game, run one way. Prints each include that goes
# against its arrow and exits 1 when there is one.
#
#   platform/ (top: events, geometry, log, clock, native table)
#     <- display, sound
#     <- tween (display, sound)
#     <- app (display, sound, tween)
#     <- assets (display, sound, app)
#   platform/ never includes code/, lumora/, korvel/ or src/.
set -euo pipefail
cd "$(dirname "$0")/.."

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

bad=0
while IFS= read -r -d '' file; do
  rel=${file#platform/}
  case "$rel" in
    */*) room=${rel%%/*} ;;
    *) room=top ;;
  esac
  while IFS= read -r target; do
    case "$target" in
      platform/native/*) to=native ;;
      platform/*/*) to=${target#platform/}; to=${to%%/*} ;;
      platform/*) to=top ;;
      */*) echo "$file: includes $target, outside the platform layer"; bad=1; continue ;;
      *) [ "$room" = native ] && continue  # the module's own files, side by side
         echo "$file: includes $target without its folder"; bad=1; continue ;;
    esac
    [ "$to" = "$room" ] && continue
    # The top is open to every folder but the module; the module's table to everyone.
    [ "$to" = top ] && [ "$room" != native ] && continue
    [ "$to" = native ] && continue
    case " ${allowed[$room]} " in
      *" $to "*) ;;
      *) echo "$file: includes $target (platform/$room may not include platform/$to)"; bad=1 ;;
    esac
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find platform \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
if [ "$bad" = 0 ]; then echo "layers: every include runs one way"; fi
exit "$bad"
