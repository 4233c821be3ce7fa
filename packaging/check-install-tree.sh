#!/usr/bin/env bash
# check-install-tree.sh BUILD TREE
# Installs BUILD into TREE/usr as a package would and checks what lands there:
# only the product (programs, manual pages, menu entry, icons, AppStream
# description, licence); every program with a manual page that man reads
# without a warning; the menu entry and the description valid and naming
# what is installed.
set -euo pipefail
build="$1"
tree="$2"
rm -rf "$tree"
cmake --install "$build" --prefix "$tree/usr" >/dev/null
cd "$tree/usr"

faults=0
fault() {
  echo "install tree: $*" >&2
  faults=$((faults + 1))
}

unexpected="$(find . ! -type d ! -path './bin/*' ! -path './share/man/man1/*' ! -path './share/applications/*' \
  ! -path './share/metainfo/*' ! -path './share/icons/hicolor/*/apps/*' ! -path './share/doc/matwright/*')"
[ -z "$unexpected" ] || fault "files that are not part of the product: $unexpected"
[ -n "$(ls bin)" ] || fault "no program in bin"

for program in bin/*; do
  name="${program#bin/}"
  [ -x "$program" ] || fault "$program is not executable"
  page="share/man/man1/$name.1.gz"
  if [ ! -f "$page" ]; then
    fault "$name has no manual page ($page)"
    continue
  fi
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fault "$page: $warnings"
done

entry=share/applications/matwright.desktop
desktop-file-validate "$entry" || fault "$entry is not valid"
exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
[ -x "bin/$exec_program" ] || fault "$entry starts \"$exec_program\", which is not installed in bin"
icon="$(sed -n 's/^Icon=//p' "$entry")"
sizes="$(find share/icons/hicolor -name "$icon.png" | wc -l)"
[ "$sizes" -gt 0 ] || fault "$entry names the icon \"$icon\", which is not installed"
for png in share/icons/hicolor/*/apps/*.png; do
  side="$(basename "$(dirname "$(dirname "$png")")")"
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4, $7*256+$8}')
  [ "${width}x${height}" = "$side" ] || fault "$png is ${width}x${height}, not $side"
done

appstreamcli validate-tree --no-net "$tree" >/dev/null || {
  appstreamcli validate-tree --no-net "$tree" >&2 || true
  fault "the AppStream description is not valid"
}
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" share/metainfo/*.metainfo.xml ||
  fault "the AppStream description does not launch $(basename "$entry")"

if [ "$faults" -gt 0 ]; then
  echo "install tree: $faults faults in $tree" >&2
  exit 1
fi
echo "install tree: $(find . ! -type d | wc -l) files, all in place ($tree)"
