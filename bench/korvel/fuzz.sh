#!/usr/bin/env bash
# Fuzzes the sprite reader with libFuzzer (clang, ASan + UBSan) for SECONDS seconds,
# seeded with the Aseprite sample files. Usage: bench/korvel/fuzz.sh [SECONDS] [JOBS]
# Builds into build/fuzz/, keeps the corpus in build/fuzz/corpus and findings in
# build/fuzz/findings. A single allocation over 128 MB (the largest sample is about
# 100 KB) or a resident size over 1 GB counts as a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
jobs=${2:-1}
out="$root/build/fuzz"
# The seeds: the samples folder beside the repository (../shared/samples/aseprite), or
# KORVEL_SAMPLES.
samples=${KORVEL_SAMPLES:-$root/../shared/samples/aseprite}
mkdir -p "$out/corpus" "$out/findings" "$out/seeds"
cxx=${CXX_FUZZ:-clang++}

sources=$(ls "$root"/korvel/*.cpp "$root"/korvel/chunks/*.cpp)
"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/bench/korvel/fuzz_korvel.cpp" $sources -lz -o "$out/fuzz_korvel"

if [ -n "$samples" ] && [ -d "$samples" ]; then
  for f in $(find "$samples" \( -name '*.aseprite' -o -name '*.ase' \)); do
    cp -f "$f" "$out/seeds/$(basename "$(dirname "$f")")-$(basename "$f")"
  done
else
  echo "fuzz.sh: no sample folder found; starting from an empty corpus" >&2
fi

cd "$out/findings"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$out/fuzz_korvel" "$out/corpus" "$out/seeds" \
  -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
  -max_len=131072 -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=128 \
  -print_final_stats=1 2>&1 | tail -n 40
