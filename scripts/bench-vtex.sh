#!/usr/bin/env bash
# Builds the texture compiler and its benchmark (Release, in build-bench) when
# needed and runs the benchmark against nvcompress, ImageMagick, libsquish and
# stb_dxt, on all CPUs and on two; it ends with the README's table.
#   scripts/bench-vtex.sh [--readme] [--size N] [--runs N] [--keep] [--no-8192]
# --readme writes that table into README.md in place of the one there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" libnvtt-bin imagemagick
exec "$root/scripts/vtex-bench-run.sh" vtex_bench bench-vtex "$@"
