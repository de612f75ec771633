#!/usr/bin/env bash
# Installs what is missing, then builds and runs the tests headless, in three builds:
#   1. the normal build ($BUILD_DIR, default build), warnings as errors: every test;
#   2. AddressSanitizer and UndefinedBehaviorSanitizer (build-asan): every test but those that start the
#      whole game (labels "sanitized" and "threads");
#   3. ThreadSanitizer (build-tsan): of those, the test programs that run threads (label "threads") and
#      what they start.
# SANITIZERS=0 runs the first only. Any failure, sanitizer report or leak fails the run.
#
# Left out of the sanitizer builds, each for its reason:
#   - the tests that start the whole game (label "game_process"): the sanitized game loads too slowly for
#     their time limits;
#   - the content generator: the sanitizer builds run the normal build's (unsanitized, optimised), and leave
#     ContentGenerator.TwoRunsWriteTheSameBytes, which checks only it, to the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
JOBS=$(nproc)
SANITIZER_FILES=$PWD/scripts/sanitizers
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The compiler cache sees paths relative to the clone and ignores the folder it runs in, so a fresh clone
# of the same sources on this machine compiles only what changed. Precompiled headers need the sloppiness.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# The time taken so far, for the CI log: wall, then user and system CPU of the script and of its commands.
took() {
  echo "== $1 after $SECONDS s"
  times
}

run_tests() {
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS" "$@"
}

configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_WERROR=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
took "normal build"
run_tests "$BUILD_DIR" --timeout 300
took "normal tests"

[ "${SANITIZERS:-1}" = 0 ] && exit 0

# Debug at -O1 with line tables: fast enough to build and to run, and reports name their lines. As in every
# build, the test programs' own code is built at -O0 with the GoogleTest headers precompiled
# (cmake/Subdirectories.cmake); here each test program runs as one test.
SANITIZED=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
  "-DQUORVEX_CONTENTGEN=$(cd "$BUILD_DIR" && pwd)/tools/contentgen/contentgen")

configure build-asan "${SANITIZED[@]}" -DQUORVEX_SANITIZE=address,undefined
cmake --build build-asan -j "$JOBS" --target sanitized_tests
took "AddressSanitizer build"
# The software graphics driver stays loaded until the leak check at exit: unloaded, everything it still
# holds would count as leaked.
MULTIARCH=$(gcc -print-multiarch)
DRIVER=""
for lib in /usr/lib/$MULTIARCH/dri/swrast_dri.so /usr/lib/$MULTIARCH/libEGL_mesa.so.0; do
  [ -e "$lib" ] && DRIVER="$DRIVER $lib"
done
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:verify_asan_link_order=0 \
  LSAN_OPTIONS=suppressions=$SANITIZER_FILES/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1 LD_PRELOAD="${DRIVER# }" \
  run_tests build-asan --timeout 600 -L '^(sanitized|threads)$'
took "AddressSanitizer tests"

configure build-tsan "${SANITIZED[@]}" -DQUORVEX_SANITIZE=thread
cmake --build build-tsan -j "$JOBS" --target thread_tests
took "ThreadSanitizer build"
TSAN_OPTIONS=suppressions=$SANITIZER_FILES/tsan.supp:second_deadlock_stack=1 \
  run_tests build-tsan --timeout 600 -L '^threads$'
took "ThreadSanitizer tests"
