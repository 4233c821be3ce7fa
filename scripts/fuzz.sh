#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time and fails on the
# first crash, leak, timeout or sanitizer report.
#   scripts/fuzz.sh BUILD_DIR SECONDS
# Each target starts from its seed corpus, copied so that the inputs found
# along the way stay out of the source tree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: fuzz.sh BUILD_DIR SECONDS}"
seconds="${2:?usage: fuzz.sh BUILD_DIR SECONDS}"

# Seed corpus of each target, below the source tree.
declare -A seeds=(
  [fuzz_vtex_image]=vtex/fuzz/corpus/image
  [fuzz_vtex_options]=vtex/fuzz/corpus/options
  [fuzz_vtf_reader]=vtf/fuzz/corpus
)

mapfile -t targets < <(find "$build" -type f -perm -u+x -name 'fuzz_*' ! -name '*.*' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets in $build" >&2
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/matwright-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

# One line of figures from a libFuzzer log: runs, speed, coverage, corpus, memory.
summarise() {
  awk '
    /^#[0-9]+\t/ { for (i = 1; i < NF; ++i) { if ($i == "cov:") cov = $(i + 1); if ($i == "ft:") ft = $(i + 1); if ($i == "corp:") corp = $(i + 1) } }
    /^stat::number_of_executed_units:/ { runs = $2 }
    /^stat::average_exec_per_sec:/ { speed = $2 }
    /^stat::peak_rss_mb:/ { rss = $2 }
    END { printf "   %s runs, %s a second; coverage %s edges, %s features; corpus %s; peak %s MB\n", runs, speed, cov, ft, corp, rss }
  ' "$1"
}

for target in "${targets[@]}"; do
  name="$(basename "$target")"
  corpus="$work/$name"
  mkdir -p "$corpus" "$work/$name-artifacts"
  seed="${seeds[$name]:-}"
  if [ -n "$seed" ] && [ -d "$root/$seed" ]; then
    cp -r "$root/$seed/." "$corpus/"
  fi
  echo "== $name: ${seconds}s from $(ls "$corpus" | wc -l) seed inputs"
  if ! "$target" "$corpus" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$work/$name-artifacts/" 2>"$work/$name.log"; then
    tail -n 60 "$work/$name.log" >&2
    echo "fuzz.sh: $name failed; its input:" >&2
    for artifact in "$work/$name-artifacts"/*; do
      [ -f "$artifact" ] && { echo "  $(basename "$artifact") ($(wc -c <"$artifact") bytes):"; od -An -tx1 "$artifact" | head -20; } >&2
    done
    exit 1
  fi
  summarise "$work/$name.log"
done
echo "fuzz.sh: ${#targets[@]} targets ran ${seconds}s each without a failure"
