#!/usr/bin/env bash
# Builds the texture compiler and its benchmark (Release, in build-vtex) when
# needed and runs the benchmark against nvcompress, ImageMagick, libsquish and
# stb_dxt, on all CPUs and on two; it ends with the README's table.
#   scripts/bench-vtex.sh [--size N] [--runs N] [--keep] [--no-8192]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" libnvtt-bin imagemagick

build="${VTEX_BENCH_BUILD_DIR:-$root/build-vtex}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMATWRIGHT_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target vtex vtex_bench >/dev/null
exec "$build/vtex/bench/vtex_bench" "$@"
