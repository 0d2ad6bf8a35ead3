#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time, starting
# from its seed corpus in fuzz/corpus/. New inputs go to a scratch folder, so
# the repository stays as it is. FUZZ_SECONDS sets the time per target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORPEL_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-20}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORPEL_FUZZ=ON -DKORPEL_GUI=OFF -DKORPEL_TESTS=OFF -DKORPEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
while read -r target; do
  [[ -n "$target" ]] || continue
  corpus="$root/fuzz/corpus/$target"
  mkdir -p "$scratch/$target"
  echo "== fuzzing $target for ${seconds} s"
  # -timeout: an input that takes a second is a hang; -rss_limit_mb: so is
  # one that eats memory.
  log="$scratch/$target.log"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz/$target-" "$scratch/$target" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: $target failed; the input that shows it is in $build/fuzz/" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
done < "$build/fuzzers.txt"
