#!/usr/bin/env bash
# Builds the texture compiler and its tree benchmark (Release, in build-vtex)
# when needed and compiles a generated tree of 300 textures: one vtex run per
# texture against one tree run (vtex -r), on all CPUs and on two (taskset).
#   scripts/bench-vtex-tree.sh [--textures N] [--runs N] [--cpus LIST]... [--keep]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="${VTEX_BENCH_BUILD_DIR:-$root/build-vtex}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMATWRIGHT_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target vtex vtex_tree_bench >/dev/null
exec "$build/vtex/bench/vtex_tree_bench" "$@"
