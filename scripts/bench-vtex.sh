#!/usr/bin/env bash
# Builds the texture compiler and its benchmark (Release, in build-bench) when
# needed and runs the benchmark against nvcompress, ImageMagick, libsquish and
# stb_dxt, on all CPUs and on two, on generated images and on real pictures
# that Debian ships (scripts/bench-real-images.sh); it ends with the README's table.
#   scripts/bench-vtex.sh [--readme] [--size N] [--runs N] [--keep] [--no-8192]
# --readme writes that table into README.md in place of the one there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" libnvtt-bin imagemagick mate-backgrounds desktop-base
real="$(mktemp -d)"
trap 'rm -rf "$real"' EXIT
"$root/scripts/bench-real-images.sh" "$real"
readme=()
if [ "${1:-}" = "--readme" ]; then readme=(--readme); shift; fi
"$root/scripts/vtex-bench-run.sh" vtex_bench bench-vtex "${readme[@]}" --real "$real" "$@"
