#!/usr/bin/env bash
# Builds the host program and the module (Release) when needed, then runs the host
# program with the given arguments: a SAT file in, a drawing with the pattern out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" >&2
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >&2
cmake --build "$build" --target cadhost kelvarno >&2
exec "$build/bin/cadhost" "$@"
