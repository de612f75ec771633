#!/usr/bin/env bash
# Fuzzes the engine's picture decoding (platform/engine/image_decoder: PNG through libpng, JPEG through
# libjpeg) with libFuzzer (clang, ASan, UBSan) for a while, each format on its own corpus and its own
# core, side by side. Not part of the test suite.
# Usage: scripts/fuzz-images.sh [seconds=600] [formats="png jpeg"] [build folder=build]
#
# libpng and libjpeg-turbo are built from their Debian sources with the same instrumentation and linked
# into the fuzzing program, so that the fuzzer is led by what happens inside the decoders and ASan sees
# their every access. The sources are taken from build-fuzz/images/src, or fetched there with apt-get
# source (which needs deb-src lines in the apt sources; the security archive may lack the installed
# version's source, so the release's is taken). The normal build must exist: it makes the seed corpus
# from the generated content; the damaged seeds are made with it. Findings
# land in build-fuzz/images/findings-<format>; replay one with
# <build>/tests/engine/image_decoder_fuzz_replay <file>.
set -euo pipefail
seconds=${1:-600}
formats=${2:-png jpeg}
build=${3:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz/images
flags=(-g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
mkdir -p "$out/src"

source_folder() {
  local pattern=$1
  compgen -G "$out/src/$pattern" | head -n 1
}

if [ -z "$(source_folder 'libpng1.6-*/')" ] || [ -z "$(source_folder 'libjpeg-turbo-*/')" ]; then
  (cd "$out/src" && apt-get source libpng1.6/bookworm libjpeg-turbo/bookworm)
fi
png_source=$(source_folder 'libpng1.6-*/')
jpeg_source=$(source_folder 'libjpeg-turbo-*/')

if [ ! -f "$out/libpng/.libs/libpng16.a" ]; then
  mkdir -p "$out/libpng"
  (cd "$out/libpng" && CC=clang CFLAGS="${flags[*]}" "$png_source/configure" --disable-shared --enable-static \
    >configure.log && make -j 2 libpng16.la >make.log)
fi
if [ ! -f "$out/libjpeg/libjpeg.a" ]; then
  cmake -S "$jpeg_source" -B "$out/libjpeg" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="${flags[*]}" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >/dev/null
  cmake --build "$out/libjpeg" -j 2 --target jpeg-static >/dev/null
fi

(cd "$root" && clang++ -std=c++17 "${flags[@]/fuzzer-no-link/fuzzer}" -I. -I"$png_source" -I"$out/libpng" \
  -I"$jpeg_source" -I"$out/libjpeg" platform/engine/image_decoder.cpp platform/engine/jpeg_reader.cpp \
  platform/engine/png_check.cpp tests/engine/image_decoder_fuzz.cpp \
  "$out/libpng/.libs/libpng16.a" "$out/libjpeg/libjpeg.a" -lz -lm -o "$out/image_decoder_fuzz")

rm -rf "$out/seeds"
"$root/$build/tests/engine/image_seed_corpus" "$root/$build/game" "$out/seeds"
cp "$root"/tests/engine/images/*.jpg "$out/seeds/jpeg/"

pids=()
for format in $formats; do
  mkdir -p "$out/corpus-$format" "$out/findings-$format"
  (cd "$out/findings-$format" && "$out/image_decoder_fuzz" -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$out/corpus-$format" "$out/seeds/$format" \
    >"$out/$format.log" 2>&1) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for format in $formats; do
  echo "== $format"
  grep -E "^#[0-9]+ +DONE|^stat::|^(==|SUMMARY|INFO: seed corpus)|Test unit written" "$out/$format.log" || true
done
exit $status
