#!/usr/bin/env bash
# Builds the texture compiler and its tree benchmark (Release, in build-bench)
# when needed and compiles a generated tree of 300 textures: one vtex run per
# texture against one tree run (vtex -r), on all CPUs and on two (taskset).
#   scripts/bench-vtex-tree.sh [--readme] [--textures N] [--runs N] [--cpus LIST]... [--keep]
# --readme writes the table into README.md in place of the one there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
exec "$root/scripts/vtex-bench-run.sh" vtex_tree_bench bench-vtex-tree "$@"
