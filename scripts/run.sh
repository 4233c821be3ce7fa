#!/usr/bin/env bash
# Builds Matwright and starts its window. The batch files that a compile writes
# land in ./run, which also gets a copy of the sample texture folder
# (run/materialsrc/matwright/bricks.tga); compiled textures and materials go to
# run/materials. Uses the bundled texture compiler unless sourcesdk is set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

cmake -S "$root" --preset dev >/dev/null
cmake --build "$root/build" --parallel "$(nproc)" --target matwright vtex

export sourcesdk="${sourcesdk:-$root/build/sdk}"

mkdir -p "$root/run"
# A copy of the samples, so that compiling them leaves the repository clean;
# files already there (perhaps edited) are kept.
cp -rn "$root/samples/materialsrc" "$root/run/"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: start Matwright from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
cd "$root/run"
exec "$root/build/ui/matwright"
