#!/usr/bin/env bash
# bench/server/fuzz.sh [SECONDS]   (default 60 per target)
# Builds the two libFuzzer targets with clang (ASan + UBSan) and runs each for the
# given time from a small seed corpus, printing libFuzzer's final figures. The path
# target also takes a Range value and a framing text (see fuzz_http_path.cpp).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
secs=${1:-60}
out=${FUZZ_OUT:-$root/build/fuzz}
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")
clang++ "${flags[@]}" "$root/bench/server/fuzz_message.cpp" "$root/src/message.cpp" -lboost_json -o "$out/fuzz_message"
clang++ "${flags[@]}" "$root/bench/server/fuzz_http_path.cpp" "$root/src/static_files.cpp" \
  "$root/src/static_path.cpp" "$root/src/http_util.cpp" -o "$out/fuzz_http_path"

mkdir -p "$out/corpus_message" "$out/corpus_path"
printf '{"direction":3}' > "$out/corpus_message/turn"
printf '{"DIRECTION":null,"x":[1,{"y":2.5e3}]}' > "$out/corpus_message/mixed"
printf 'null' > "$out/corpus_message/null"
# The path target's inputs: a request target, a Range value, a framing text.
printf '/sub/index.html?x=1' > "$out/corpus_path/index"
printf '/%%2e%%2e/secret.txt' > "$out/corpus_path/dotdot"
printf '/out/secret.txt' > "$out/corpus_path/link"
printf '/up' > "$out/corpus_path/up"
printf '/sub/a.txt/%%2e/\n\ngzip, chunked' > "$out/corpus_path/dotfolder"
printf '/sub/a.txt\nbytes=0-1\nchunked' > "$out/corpus_path/range"
printf '/sub/a.txt\nbytes=-5\nhttp://example.org:8080/sub?x' > "$out/corpus_path/suffix"
printf '/empty\nbytes=0-\n[::1]:80' > "$out/corpus_path/empty"
printf '/sub\nbytes=1-2,4-5\nHTTPS://user@host/' > "$out/corpus_path/folder"

# Words of paths, ranges and framing that random mutation seldom spells.
printf '%s\n' '"%%2e"' '"%%2E"' '"%%2f"' '"%%2F"' '"%%5c"' '".."' '"/."' '"//"' '"index.html"' '"a.txt"' \
  '"sub/"' '"bytes="' '"-"' '","' '"chunked"' '"gzip"' '"http://"' '"https://"' '"@"' '"[::1]"' '":8080"' \
  > "$out/http_path.dict"

for target in fuzz_message fuzz_http_path; do
  corpus=$out/corpus_${target#fuzz_}
  options=()
  if [ "$target" = fuzz_http_path ]; then corpus=$out/corpus_path; options=(-dict="$out/http_path.dict"); fi
  echo "== $target ($secs s)"
  "$out/$target" -max_total_time="$secs" -print_final_stats=1 "${options[@]}" "$corpus" 2>&1 |
    grep -E "^(stat::|#[0-9]+ *DONE|==[0-9]+==ERROR|SUMMARY)" || true
done
