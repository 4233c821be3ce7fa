#!/usr/bin/env bash
# Makes what users install, into dist/: the Debian package
# (matwright_VERSION_amd64.deb). It is built by the "package" preset
# (build-package/: Release, no tests, no benchmarks) and packed by CPack from
# the install rules; when neither the installed files nor the package's
# settings changed since the last run, the package in dist/ is kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="$root/build-package"
dist="$root/dist"
jobs="$(nproc)"
cd "$root"  # the build is a preset of CMakePresets.json

seconds() {  # seconds STEP COMMAND...: runs COMMAND and says how long STEP took
  local step="$1" start="$SECONDS"
  shift
  "$@"
  echo "package: $step: $((SECONDS - start)) s"
}

# Whether the package in dist/ would come out different: installs into a
# staging folder of the build, which says "Installing" for every file that
# changed, and compares the packaging settings' time with the package's.
debian_package_changed() {  # debian_package_changed DEB
  local deb="$1" installed
  installed="$(cmake --install "$build" --prefix "$build/staging")"
  [ ! -f "$deb" ] || [ "$build/CPackConfig.cmake" -nt "$deb" ] || grep -q '^-- Installing:' <<<"$installed"
}

debian_package() {
  cmake --preset package >/dev/null
  cmake --build --preset package --parallel "$jobs"
  local version deb
  version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
  deb="$dist/matwright_${version}_$(dpkg --print-architecture).deb"
  if ! debian_package_changed "$deb"; then
    echo "package: $deb is up to date"
    return
  fi
  rm -rf "$build/packages"
  (cd "$build" && cpack -G DEB -B "$build/packages" >/dev/null)
  mkdir -p "$dist"
  cp "$build/packages/$(basename "$deb")" "$deb"
  echo "package: $deb"
}

seconds "the Debian package" debian_package
