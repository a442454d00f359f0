#!/usr/bin/env bash
# Builds the SAT reader fuzzer with clang in its own build folder and runs it.
#   fuzz/run.sh [seconds] [extra libFuzzer options...]
# Findings land in fuzz/findings/ (crash-*, leak-*, timeout-*); the run's own corpus in
# the build folder, seeded from fuzz/corpus/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${KV_FUZZ_BUILD_DIR:-$here/../../build-sat-fuzz}"
seconds="${1:-600}"
shift || true

CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target sat_fuzzer

mkdir -p "$build/corpus" "$here/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$build/bin/sat_fuzzer" "$build/corpus" "$here/corpus" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -dict="$here/sat.dict" -artifact_prefix="$here/findings/" -print_final_stats=1 "$@"
