#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Matwright need,
# only those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libstb-dev libsquish-dev
  # zlib inflates PNG rows, for Linux and for the Windows cross build.
  zlib1g-dev libz-mingw-w64-dev
  # The window's fonts: Tahoma and MS Sans Serif (fonts-wine), a face with
  # Arial's metrics for the About dialog, a fixed-pitch one for compiler output.
  fonts-wine fonts-liberation2 fonts-dejavu-core
  clang libclang-rt-14-dev clang-format
  g++-mingw-w64-x86-64-posix wine wine64
  # The install tree's checks: the menu entry, the AppStream description and
  # the manual pages.
  desktop-file-utils appstream man-db
  # The Debian package (dpkg-shlibdeps, and file, which CPack runs to find
  # the binaries) and the fresh Debian root it is tested in.
  dpkg-dev file debootstrap
)
# Extra packages a caller asks for (the benchmarks want nvcompress and ImageMagick, screenshots Xvfb).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
# Another install may hold the package lock for a while; wait for it instead of failing.
apt=(apt-get -o DPkg::Lock::Timeout=900)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
