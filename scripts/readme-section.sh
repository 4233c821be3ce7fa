#!/usr/bin/env bash
# Replaces a section of README.md that a benchmark script writes: the lines
# from "<!-- NAME: ..." to "<!-- /NAME -->" become the contents of FILE (which
# holds both marker lines).
#   scripts/readme-section.sh NAME FILE
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name="$1"
file="$2"
readme="$root/README.md"
if ! grep -q "^<!-- $name:" "$readme"; then
  echo "README.md has no $name section to replace." >&2
  exit 1
fi
awk -v name="$name" -v file="$file" '
  index($0, "<!-- " name ":") == 1 { while ((getline line < file) > 0) print line; skipping = 1; next }
  skipping && $0 == "<!-- /" name " -->" { skipping = 0; next }
  !skipping { print }
' "$readme" >"$readme.new"
mv "$readme.new" "$readme"
echo "README.md updated ($name)."
