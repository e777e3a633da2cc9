#!/usr/bin/env bash
# Sets up, builds and runs every test: first the normal build, then the whole
# tree again under AddressSanitizer and UndefinedBehaviorSanitizer, then every
# file reader's fuzz target for up to 20 seconds (scripts/fuzz.sh). Prints the
# time and the CPU time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

started=$SECONDS
last=$SECONDS
cpu=0
stage() {
  local file now
  file=$(mktemp)
  times >"$file" # the second line: the CPU time of every command run so far
  now=$(awk 'NR == 2 { split($1 " " $2, t, /[ms ]+/); printf "%.0f", t[1] * 60 + t[2] + t[3] * 60 + t[4] }' "$file")
  rm -f "$file"
  echo "== $1: $((SECONDS - last)) s, CPU $((now - cpu)) s ($((SECONDS - started)) s in all)"
  last=$SECONDS
  cpu=$now
}

bash scripts/setup.sh
bash scripts/check-format.sh
stage "set-up and format check"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
stage "normal build"
ctest --test-dir build --output-on-failure -j"$jobs"
stage "normal tests"

# The sanitizers' reports need line tables only; at -O1 the build costs far
# less than at -O2 and the tests run about as fast.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DHOLTER_SANITIZE=ON -DHOLTER_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build build-sanitize -j"$jobs"
stage "sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
stage "sanitizer tests"

bash scripts/fuzz.sh
stage "fuzz build and runs"
