#!/usr/bin/env bash
# Builds the texture compiler and one of its benchmarks (the "bench" preset:
# Release, in build-bench) when needed and runs it; with --readme the table it prints after
# "For the README" replaces that benchmark's section of README.md.
#   scripts/vtex-bench-run.sh TARGET SECTION [--readme] [BENCHMARK OPTIONS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="$1"
section="$2"
shift 2
readme=no
if [ "${1:-}" = "--readme" ]; then readme=yes; shift; fi

build="${VTEX_BENCH_BUILD_DIR:-$root/build-bench}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset bench -B "$build" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target vtex "$target" >/dev/null

output="$(mktemp)"
table="$(mktemp)"
trap 'rm -f "$output" "$table"' EXIT
"$build/vtex/bench/$target" "$@" | tee "$output"

if [ "$readme" = yes ]; then
  {
    echo "<!-- $section: the figures of scripts/$section.sh, $(nproc) cores, $(date +%Y-%m-%d) -->"
    sed -n '/^For the README/,$p' "$output" | sed -e '1,2d' -e '/^Files kept in /d'
    echo "<!-- /$section -->"
  } >"$table"
  "$root/scripts/readme-section.sh" "$section" "$table"
fi
