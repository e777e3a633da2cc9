#!/usr/bin/env bash
# Sets up, builds and runs every test: first the normal build, then the whole
# tree again under AddressSanitizer and UndefinedBehaviorSanitizer, then every
# file reader's fuzz target for up to 20 seconds (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh

jobs=$(nproc)
started=$SECONDS
stage() { echo "== $1 done after $((SECONDS - started)) s"; }
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
stage "normal build and tests"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DHOLTER_SANITIZE=ON -DHOLTER_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
stage "sanitizer build and tests"

bash scripts/fuzz.sh
stage "fuzz build and runs"
