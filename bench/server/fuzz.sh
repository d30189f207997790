#!/usr/bin/env bash
# bench/server/fuzz.sh [SECONDS]   (default 60 per target)
# Builds the two libFuzzer targets with clang (ASan + UBSan) and runs each for the
# given time from a small seed corpus, printing libFuzzer's final figures.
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
printf '/sub/index.html?x=1' > "$out/corpus_path/index"
printf '/%%2e%%2e/secret.txt' > "$out/corpus_path/dotdot"
printf '/out/secret.txt' > "$out/corpus_path/link"
printf '/up' > "$out/corpus_path/up"

for target in fuzz_message fuzz_http_path; do
  corpus=$out/corpus_${target#fuzz_}
  [ "$target" = fuzz_http_path ] && corpus=$out/corpus_path
  echo "== $target ($secs s)"
  "$out/$target" -max_total_time="$secs" -print_final_stats=1 "$corpus" 2>&1 |
    grep -E "^(stat::|#[0-9]+ *DONE|==[0-9]+==ERROR|SUMMARY)" || true
done
