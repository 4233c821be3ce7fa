#!/usr/bin/env bash
# Builds the texture compiler and its tree benchmark (Release, in build-vtex)
# when needed and compiles a generated tree of 300 textures: one vtex run per
# texture against one tree run (vtex -r), on all CPUs and on two (taskset).
#   scripts/bench-vtex-tree.sh [--readme] [--textures N] [--runs N] [--cpus LIST]... [--keep]
# --readme writes the table into README.md in place of the one there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
readme=no
if [ "${1:-}" = "--readme" ]; then readme=yes; shift; fi
"$root/scripts/install-deps.sh"

build="${VTEX_BENCH_BUILD_DIR:-$root/build-vtex}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMATWRIGHT_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target vtex vtex_tree_bench >/dev/null

output="$(mktemp)"
table="$(mktemp)"
trap 'rm -f "$output" "$table"' EXIT
"$build/vtex/bench/vtex_tree_bench" "$@" | tee "$output"

if [ "$readme" = yes ]; then
  {
    echo "<!-- bench-vtex-tree: the figures of scripts/bench-vtex-tree.sh, $(nproc) cores, $(date +%Y-%m-%d) -->"
    grep '^|' "$output"
    echo "<!-- /bench-vtex-tree -->"
  } >"$table"
  "$root/scripts/readme-section.sh" bench-vtex-tree "$table"
fi
