#!/usr/bin/env bash
# Makes what users install, into dist/:
# - the Debian package (matwright_VERSION_amd64.deb), built by the "package"
#   preset (build-package/: Release, no tests, no benchmarks) and packed by
#   CPack from the install rules;
# - the Windows zip (Matwright-VERSION-windows-x64.zip), built by the
#   "windows" preset (build-windows/: the same, cross-built with MinGW-w64
#   against the Qt for Windows that scripts/build-qt-windows.sh builds once
#   and caches), laid out by the same install rules, which for Windows add
#   the Qt and runtime DLLs and plug-ins, a README.txt and the licence.
# Each is made again only when what goes into it changed; otherwise the one
# in dist/ is kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" zip

dist="$root/dist"
jobs="$(nproc)"
cd "$root"  # the builds are presets of CMakePresets.json

seconds() {  # seconds STEP COMMAND...: runs COMMAND and says how long STEP took
  local step="$1" start="$SECONDS"
  shift
  "$@"
  echo "package: $step: $((SECONDS - start)) s"
}

built_version() {  # built_version BUILD: the version a configured build packs
  sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"
}

# Whether the package in dist/ would come out different: installs into a
# staging folder of the build, which says "Installing" for every file that
# changed, and compares the packaging settings' time with the package's.
debian_package_changed() {  # debian_package_changed BUILD DEB
  local build="$1" deb="$2" installed
  installed="$(cmake --install "$build" --prefix "$build/staging")"
  [ ! -f "$deb" ] || [ "$build/CPackConfig.cmake" -nt "$deb" ] || grep -q '^-- Installing:' <<<"$installed"
}

debian_package() {
  local build="$root/build-package"
  cmake --preset package >/dev/null
  cmake --build --preset package --parallel "$jobs"
  local version deb
  version="$(built_version "$build")"
  deb="$dist/matwright_${version}_$(dpkg --print-architecture).deb"
  if ! debian_package_changed "$build" "$deb"; then
    echo "package: $deb is up to date"
    return
  fi
  rm -rf "$build/packages"
  (cd "$build" && cpack -G DEB -B "$build/packages" >/dev/null)
  mkdir -p "$dist"
  cp "$build/packages/$(basename "$deb")" "$deb"
  echo "package: $deb"
}

# The time every entry of the zip gets, so that the same files make the same
# zip: SOURCE_DATE_EPOCH when set, else the last commit's.
zip_time() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  else
    git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800  # 1980, the oldest a zip holds
  fi
}

windows_zip() {
  local build="$root/build-windows" qt
  qt="$("$root/scripts/build-qt-windows.sh")"
  MATWRIGHT_QT_WINDOWS="$qt" cmake --preset windows >/dev/null
  cmake --build --preset windows --parallel "$jobs"
  local version name stage zip time
  version="$(built_version "$build")"
  name="Matwright-$version-windows-x64"
  zip="$dist/$name.zip"
  stage="$build/zip"
  time="$(zip_time)"
  # The folder as users unzip it, laid out anew each time from the install
  # rules. Stripping writes a time into each Windows binary's header: the
  # zip's, through SOURCE_DATE_EPOCH, rather than the clock's.
  rm -rf "$stage"
  SOURCE_DATE_EPOCH="$time" cmake --install "$build" --prefix "$stage/$name" --strip >/dev/null
  find "$stage/$name" -exec touch -h -d "@$time" {} +
  # What the zip would hold: its entries' names, times, modes and contents,
  # against what the zip in dist/ was made of (noted once it was made).
  local made_of="$build/zip-contents.txt"
  (cd "$stage" && find "$name" -printf '%p %T@ %m\n' -type f -exec sha256sum {} + | LC_ALL=C sort) >"$stage.contents"
  if [ -f "$zip" ] && cmp -s "$stage.contents" "$made_of"; then
    echo "package: $zip is up to date"
    return
  fi
  # Sorted entries; -X leaves out the owner and the extra times, and the
  # entries' times are written as UTC, whatever the zone here.
  mkdir -p "$dist"
  rm -f "$stage/$name.zip"
  (cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$stage/$name.zip")
  mv "$stage/$name.zip" "$zip"
  mv "$stage.contents" "$made_of"
  echo "package: $zip"
}

seconds "the Debian package" debian_package
seconds "the Windows zip" windows_zip
