#!/usr/bin/env bash
# Builds the fuzzers with clang in their own build folder and runs one of them.
#   fuzz/run.sh [seconds] [extra libFuzzer options...]
# KV_FUZZ_TARGET picks the fuzzer: plenvar_fuzzer (default, the whole road from SAT text),
# dxf_fuzzer (the whole road from a drawing, seeded from fuzz/corpus-dxf/) or sat_fuzzer
# (the reader alone). Findings land in fuzz/findings/ (crash-*, leak-*, timeout-*,
# slow-unit-*); the run's own corpus in the build folder, seeded from fuzz/corpus/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${KV_FUZZ_BUILD_DIR:-$here/../build-fuzz}"
target="${KV_FUZZ_TARGET:-plenvar_fuzzer}"
seconds="${1:-600}"
shift || true

CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "$target" -j "${KV_FUZZ_JOBS:-2}"

seeds="$here/corpus" dict="$here/sat.dict"
if [ "$target" = dxf_fuzzer ]; then seeds="$here/corpus-dxf" dict="$here/dxf.dict"; fi

mkdir -p "$build/corpus-$target" "$here/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# An input that takes a second is a finding, as is one that needs more than 2 GB.
exec "$build/bin/$target" "$build/corpus-$target" "$seeds" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -report_slow_units=1 \
  -rss_limit_mb=2048 -dict="$dict" -artifact_prefix="$here/findings/" \
  -print_final_stats=1 "$@"
