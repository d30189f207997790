#!/usr/bin/env bash
# tools/check-layers.sh on small trees: a clean one passes, and each way an include can
# go against the layers' arrows (in every form the preprocessor reads) fails with a line
# that names the file. Last, the repository itself passes.
# Usage: check-layers-test.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
check="$repo/tools/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A tree whose includes all run one way: what every case starts from.
clean="$work/clean"
mkdir -p "$clean"/platform/{display,sound,tween,app,assets,native/codecs} "$clean"/code "$clean"/lumora
put() { mkdir -p "$(dirname "$1")"; printf '%s\n' "${@:2}" >"$1"; }  # file, lines
put "$clean/platform/Log.h" '#pragma once' '#include <string>'
put "$clean/platform/Native.h" '#include "platform/native/LimeApi.h"'
put "$clean/platform/display/Bitmap.h" '#include <vector>' '#include <boost/json.hpp>' '#include "platform/Log.h"'
put "$clean/platform/tween/Tween.h" '#include "platform/display/Bitmap.h"' '  #  include "platform/sound/Sound.h"'
put "$clean/platform/app/Application.h" '#include "platform/native/LimeApi.h"' '#include <platform/tween/Tween.h>'
put "$clean/platform/assets/Assets.h" '#include "platform/app/Application.h"'
put "$clean/platform/native/LimeApi.h" '#include <stdint.h>'
put "$clean/platform/native/LimeSystem.cpp" '#include <SDL.h>' '#include "LimeInternal.h"' \
  '#include "platform/native/codecs/LimeCodecs.h"'
put "$clean/code/Main.cpp" '#include "platform/app/Application.h"' '#include "lumora/Lumora.h"'

out=$("$check" "$clean" 2>&1) || fail "the clean tree: $out"
[ "$out" = "layers: every include runs one way" ] || fail "the clean tree says: $out"

# Each case: the file added to a copy of the clean tree, its one line.
cases=(
  "angle brackets|platform/display/Bad.cpp|#include <platform/app/Window.h>"
  "indented|platform/display/Bad.cpp|    #include \"platform/app/Window.h\""
  "spaced after the hash|platform/sound/Bad.h|#  include \"platform/tween/Tween.h\""
  "tab after the hash|platform/sound/Bad.h|#	include \"platform/app/Application.h\""
  "the module's inside from app|platform/app/Bad.cpp|#include \"platform/native/LimeInternal.h\""
  "the module's codecs from the top|platform/Bad.h|#include \"platform/native/codecs/LimeCodecs.h\""
  "the module's inside in angle brackets|platform/assets/Bad.cpp|#include <platform/native/LimeInternal.h>"
  "the module's inside from the game|code/Bad.cpp|#include \"platform/native/LimeInternal.h\""
  "the game from the platform|platform/sound/Bad.cpp|#include \"code/Main.h\""
  "the game in angle brackets|platform/app/Bad.cpp|#include <lumora/Lumora.h>"
  "SDL outside the module|platform/display/Bad.cpp|#include <SDL.h>"
  "SDL from the game|lumora/Bad.cpp|#include <SDL2/SDL_events.h>"
  "the top from the module|platform/native/Bad.cpp|#include \"platform/Log.h\""
  "a header without its folder|platform/app/Bad.cpp|#include \"Window.h\""
  "a folder the table does not know|platform/extra/Bad.h|#include \"platform/Log.h\""
)
for c in "${cases[@]}"; do
  IFS='|' read -r what file line <<<"$c"
  tree="$work/case"
  rm -rf "$tree"
  cp -r "$clean" "$tree"
  put "$tree/$file" "$line"
  code=0
  out=$("$check" "$tree" 2>&1) || code=$?
  [ "$code" = 1 ] || fail "$what: exit code $code, want 1: $out"
  grep -q "^$file: " <<<"$out" || fail "$what: no line names $file: $out"
  ! grep -q "unbound variable" <<<"$out" || fail "$what: $out"
  [ "$(grep -vc "^$file: " <<<"$out")" = 0 ] || fail "$what: other files named: $out"
done

out=$("$check" 2>&1) || fail "the repository: $out"

if [ "$failures" -gt 0 ]; then echo "check-layers: $failures failed"; exit 1; fi
echo "check-layers: the clean tree and the repository pass, ${#cases[@]} back-arrows each named"
