#!/usr/bin/env bash
# Fuzzes every target for five minutes (or SECONDS) each, against the test
# run's 60 s, and prints each target's figures: runs, speed, coverage, corpus.
# Fails on the first crash, leak, timeout or sanitizer report, with its input.
#   scripts/bench-fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="${MATWRIGHT_FUZZ_BUILD_DIR:-$root/build-fuzz}"
cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target fuzzers >/dev/null
exec "$root/scripts/fuzz.sh" "$build" "${1:-300}"
