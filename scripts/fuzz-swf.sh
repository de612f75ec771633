#!/usr/bin/env bash
# Fuzzes the movie file reader, player and renderer with libFuzzer (clang, ASan, UBSan) for a while.
# Not part of the test suite. Usage: scripts/fuzz-swf.sh [seconds=600] [build folder=build]
# The normal build must exist (it makes the seed corpus and the generated movies). Findings land in
# build-fuzz/findings; replay one with <build>/tests/flash/swf_reader_fuzz_replay <file>.
set -euo pipefail
seconds=${1:-600}
build=${2:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz
mkdir -p "$out/corpus" "$out/findings"

cairo_flags=$(pkg-config --cflags --libs cairo)
sources=(platform/flash/swf_bit_reader.cpp platform/flash/swf_math.cpp platform/flash/swf_parser.cpp
         platform/flash/swf_shape_reader.cpp platform/flash/swf_bitmap_reader.cpp platform/flash/movie_player.cpp
         platform/flash/movie_renderer.cpp platform/flash/movie_view.cpp tests/flash/swf_reader_fuzz.cpp)
(cd "$root" && clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. "${sources[@]}" $cairo_flags -lz -ljpeg -o "$out/swf_reader_fuzz")

"$root/$build/tests/flash/swf_seed_corpus" "$out/corpus"
cp "$root/$build/game/Raviv/images/Loading.swf" "$root/$build/game/HalvonRes/Skin/AurunaSystem/pet.swf" "$out/corpus/"

cd "$out/findings"
"$out/swf_reader_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 "$out/corpus"
