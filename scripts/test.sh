#!/usr/bin/env bash
# Builds Matwright out of tree and runs every test: the normal build, the Windows
# checks under Wine (scripts/test-windows.sh), the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"

jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

build() {  # build DIR [cmake options...]
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMATWRIGHT_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
}

build "$root/build"
ctest --test-dir "$root/build" --parallel "$jobs" --timeout 600
"$root/scripts/test-windows.sh" "$root/build"

build "$root/build-sanitize" -DMATWRIGHT_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  ctest --test-dir "$root/build-sanitize" --parallel "$jobs" --timeout 900

cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMATWRIGHT_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$root/build-fuzz" --parallel "$jobs" --target fuzzers
"$root/scripts/fuzz.sh" "$root/build-fuzz" "${MATWRIGHT_FUZZ_SECONDS:-60}"
