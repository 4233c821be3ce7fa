#!/usr/bin/env bash
# Builds the window's benchmarks and prints their figures:
#   scripts/bench-ui.sh [BUILD_DIR]     (default: ./build)
# Start-up is timed on a display server (Xvfb when there is no display) and
# on Qt's offscreen platform; Set Material Path on a folder of 20,000 files;
# the texture preview from picking a 4096 x 4096 texture to its picture.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
"$root/scripts/install-deps.sh" xvfb xauth

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMATWRIGHT_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target bench_ui_startup bench_set_material_path \
  bench_texture_preview

quiet() { grep -v -e 'propagateSizeHints' -e 'XDG_RUNTIME_DIR' || true; }

if [ -n "${DISPLAY:-}" ]; then
  "$build/ui/bench/bench_ui_startup" 31 2>&1 | quiet
else
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/ui/bench/bench_ui_startup" 31 2>&1 | quiet
fi
QT_QPA_PLATFORM=offscreen "$build/ui/bench/bench_ui_startup" 31 2>&1 | quiet
QT_QPA_PLATFORM=offscreen "$build/ui/bench/bench_set_material_path" 20000 15 2>&1 | quiet
QT_QPA_PLATFORM=offscreen "$build/ui/bench/bench_texture_preview" 4096 9 2>&1 | quiet
