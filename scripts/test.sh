#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${KV_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
# ctest lists the tests that skipped without saying why; each says it in its output.
awk '/^[0-9]+\/[0-9]+ Test: /{name=$3} why{print "  " name ": " $0; why=0} /: Skipped$/{why=1}' \
  "$build/Testing/Temporary/LastTest.log" | sort >"$build/skipped.txt"
if [ -s "$build/skipped.txt" ]; then
  echo "Skipped, and why:"
  cat "$build/skipped.txt"
fi
exit $status
