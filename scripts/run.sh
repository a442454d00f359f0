#!/usr/bin/env bash
# Installs what is missing and builds the host program and the module (Release) when
# needed, then runs the host program with the given arguments: a SAT file or a drawing
# in, a drawing with the pattern out. What installing and building print goes to a log
# beside the build folder; the terminal shows only the host program's own output, or the
# end of the log when a step fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_RUN_BUILD_DIR:-$root/build}
log="$build.log"
: >"$log"

step() {
  local what=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "run.sh: $what failed; the end of $log:" >&2
    tail -n 25 "$log" >&2
    exit 1
  fi
}

step "installing the packages" bash "$root/scripts/install-deps.sh"
step "configuring the build" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF
step "building" cmake --build "$build" --target cadhost kelvarno
exec "$build/bin/cadhost" "$@"
