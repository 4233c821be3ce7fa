#!/usr/bin/env bash
# Builds the window's benchmarks and prints their figures, then the README's
# table of them, ready to paste:
#   scripts/bench-ui.sh [--readme] [BUILD_DIR]     (default: ./build)
# --readme writes that table into README.md in place of the one there.
# Start-up is timed on a display server (Xvfb when there is no display), Set
# Material Path on folders of 20,000 and 200,000 files, the texture preview
# from opening a 4096 x 4096 texture to its picture. Wall-clock figures:
# on a busy machine, run it more than once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
readme=no
if [ "${1:-}" = "--readme" ]; then readme=yes; shift; fi
build="${1:-$root/build}"
"$root/scripts/install-deps.sh" xvfb xauth

cmake -S "$root" --preset dev -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target bench_ui_startup bench_set_material_path \
  bench_texture_preview >/dev/null

quiet() { grep -v -e 'propagateSizeHints' -e 'XDG_RUNTIME_DIR' || true; }
on_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

output="$(mktemp)"
trap 'rm -f "$output"' EXIT
{
  on_display "$build/ui/bench/bench_ui_startup" 31 2>&1 | quiet
  QT_QPA_PLATFORM=offscreen "$build/ui/bench/bench_set_material_path" 15 20000 200000 2>&1 | quiet
  QT_QPA_PLATFORM=offscreen "$build/ui/bench/bench_texture_preview" 4096 9 2>&1 | quiet
} | tee "$output" | grep -v '^README|'

table="$(mktemp)"
trap 'rm -f "$output" "$table"' EXIT
{
  echo "<!-- bench-ui: the figures of scripts/bench-ui.sh, $(nproc) cores, $(date +%Y-%m-%d) -->"
  echo "| What the user waits for | Matwright | Against | Ratio | Goal |"
  echo "|---|---|---|---|---|"
  sed -n 's/^README|/|/p' "$output"
  echo "<!-- /bench-ui -->"
} >"$table"
echo
cat "$table"

if [ "$readme" = yes ]; then "$root/scripts/readme-section.sh" bench-ui "$table"; fi
