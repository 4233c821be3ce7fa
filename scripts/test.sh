#!/usr/bin/env bash
# Builds Matwright out of tree and runs every test: the normal build, the Windows
# checks under Wine (scripts/test-windows.sh), the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzzing run, and
# the Debian package as installed in a fresh Debian root
# (scripts/test-packages.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"

jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd "$root"  # the builds are the presets of CMakePresets.json

build() {  # build PRESET
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" --parallel "$jobs"
}

build dev
ctest --preset dev --parallel "$jobs"
"$root/scripts/test-windows.sh" "$root/build"

build sanitize
ctest --preset sanitize --parallel "$jobs"

build fuzz
"$root/scripts/fuzz.sh" "$root/build-fuzz" "${MATWRIGHT_FUZZ_SECONDS:-60}"

"$root/scripts/test-packages.sh"
