#!/usr/bin/env bash
# Builds the texture compiler and its benchmark (Release, in build-vtex) when
# needed and runs the benchmark against nvcompress, ImageMagick, libsquish and
# stb_dxt, on all CPUs and on two; it ends with the README's table.
#   scripts/bench-vtex.sh [--readme] [--size N] [--runs N] [--keep] [--no-8192]
# --readme writes that table into README.md in place of the one there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
readme=no
if [ "${1:-}" = "--readme" ]; then readme=yes; shift; fi
"$root/scripts/install-deps.sh" libnvtt-bin imagemagick

build="${VTEX_BENCH_BUILD_DIR:-$root/build-vtex}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMATWRIGHT_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target vtex vtex_bench >/dev/null

output="$(mktemp)"
table="$(mktemp)"
trap 'rm -f "$output" "$table"' EXIT
"$build/vtex/bench/vtex_bench" "$@" | tee "$output"

if [ "$readme" = yes ]; then
  {
    echo "<!-- bench-vtex: the figures of scripts/bench-vtex.sh, $(nproc) cores, $(date +%Y-%m-%d) -->"
    sed -n '/^For the README/,$p' "$output" | sed -e '1,2d' -e '/^Files kept in /d'
    echo "<!-- /bench-vtex -->"
  } >"$table"
  "$root/scripts/readme-section.sh" bench-vtex "$table"
fi
