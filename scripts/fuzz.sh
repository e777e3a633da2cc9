#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a bounded time.
#
#   bash scripts/fuzz.sh [SECONDS-PER-TARGET [TARGET...]]
#
# Every target by default, 20 seconds each, or less when the runs would take
# more than 2 minutes on this machine's cores, so the whole stage with its build
# stays near 4. Fails on any crash, leak, sanitizer report, input that runs
# longer than 10 s, or allocation over 1 GB.
# The inputs that reach new code are kept in build-fuzz/fuzz-corpus/<target>;
# a failing input is left in build-fuzz/fuzz-runs/<target>/ with the log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
shift || true
# At most 8 targets at once, and no more than the jobs a build may take.
source scripts/jobs.sh
jobs=${HOLTER_FUZZ_JOBS:-$(( jobs < 8 ? jobs : 8 ))}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DHOLTER_FUZZ=ON -DHOLTER_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build-fuzz -j"$jobs" --target holter_fuzz_targets

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for exe in build-fuzz/tests/fuzz/fuzz_*; do
    targets+=("${exe##*/fuzz_}")
  done
fi

run_one() {
  local name=$1 exe=build-fuzz/tests/fuzz/fuzz_$1
  local run=build-fuzz/fuzz-runs/$name corpus=build-fuzz/fuzz-corpus/$name
  rm -rf "$run"
  mkdir -p "$run" "$corpus"
  local status=0
  QT_QPA_PLATFORM=offscreen TZ=Europe/London LC_ALL=C.UTF-8 \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
           -print_final_stats=1 -artifact_prefix="$run/" \
           "$corpus" "tests/fuzz/corpus/$name" >"$run/log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -1)
  if [[ $status -ne 0 ]] ||
     grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|^SUMMARY: ' "$run/log"; then
    echo "FAIL   $name after ${runs:-?} executions: see $run/log"
    grep -m 5 -E 'ERROR|runtime error|fuzz check failed' "$run/log" | sed 's/^/         /'
    return 1
  fi
  printf 'ok     %-20s %10s executions in %ss\n' "$name" "$runs" "$seconds"
}

if [[ -z $seconds ]]; then
  rounds=$(( (${#targets[@]} + jobs - 1) / jobs ))
  seconds=$(( 120 / rounds < 20 ? 120 / rounds : 20 ))
fi
echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
failed=0
running=0
for name in "${targets[@]}"; do
  if [[ ! -x build-fuzz/tests/fuzz/fuzz_$name ]]; then
    echo "FAIL   $name: no such fuzz target"
    failed=1
    continue
  fi
  run_one "$name" &
  running=$((running + 1))
  if [[ $running -ge $jobs ]]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [[ $running -gt 0 ]]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
