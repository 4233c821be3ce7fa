#!/usr/bin/env bash
# Builds Qt's base module (Core, Gui, Widgets, Concurrent, Test and the
# Windows platform and style plug-ins) for 64-bit Windows from Debian's own
# source package, with the MinGW-w64 posix-threads cross compiler, as shared
# libraries, and keeps it in a cache outside the tree for later builds.
#
# Usage:  qt="$(scripts/build-qt-windows.sh)"
#         cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
#               -DCMAKE_FIND_ROOT_PATH="$qt" -DBUILD_TESTING=OFF -DMATWRIGHT_BENCHMARKS=OFF
# Progress goes to standard error; standard output gets one line, the last:
# the folder Qt is installed in. With that folder present the script only
# prints it.
#
# The folder is ${XDG_CACHE_HOME:-$HOME/.cache}/matwright/qt-windows-VERSION-HASH,
# where VERSION is the build machine's Qt (its tools, moc, rcc and uic, serve
# the cross build, so the two must be the same release) and HASH covers what
# makes the build differ: the configure options below, the Debian source
# version, the cross compiler's version and the toolchain file.
#
# Needs root or sudo once: it adds a deb-src entry for Debian's own archive
# (the same URIs, suites, components and key as the deb entries of
# /etc/apt/sources.list.d/debian.sources) and installs what the build needs
# through scripts/install-deps.sh, plus ninja-build, dpkg-dev, xz-utils and perl.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
exec 3>&1 1>&2   # only the cache path goes to standard output

# Only what a Widgets program needs; the Windows plug-in does not link without
# Direct2D. Debian's source leaves out the tablet library, hence no tablet events.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  # The host's CMake packages live in the multiarch folder, which a search for
  # Windows packages does not look in.
  -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)/cmake"
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF
  -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF
  -DFEATURE_direct2d=ON
  # The libraries Qt brings along, never the build machine's, and no pkg-config.
  -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
)

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# The build machine's Qt and the cross compiler: what the cache is keyed by.
if ! dpkg-query -W -f='${Status}' qt6-base-dev 2>/dev/null | grep -q "install ok installed" ||
   ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  "$root/scripts/install-deps.sh"
fi
# The Debian source version that matches the host's Qt tools (a binary-only
# rebuild's "+bN" is not part of it), e.g. 6.4.2+dfsg-10, and its Qt release.
source_version="$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/+b[0-9]*$//')"
qt_version="${source_version%%[+-]*}"
compiler="$(x86_64-w64-mingw32-g++-posix --version | head -n 1)"
key="$( { printf '%s\n' "${options[@]}" "$source_version" "$compiler"; cat "$toolchain"; } |
        sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/matwright"
prefix="$cache/qt-windows-$qt_version-$key"
stamp="$prefix/.matwright-complete"   # written last: a folder without it is unfinished

if [ -f "$stamp" ]; then
  echo "$prefix" >&3
  exit 0
fi

mkdir -p "$cache"
# One build at a time per cache; a second caller waits, then finds it done.
exec 9>"$cache/qt-windows.lock"
flock 9
if [ -f "$stamp" ]; then
  echo "$prefix" >&3
  exit 0
fi

"$root/scripts/install-deps.sh" ninja-build dpkg-dev xz-utils perl

# Debian's source packages: a deb-src entry for each deb entry of Debian's own
# archive, in a file of our own next to it. Written only when it changes, and
# removed again if apt cannot read the archive's sources with it.
debian_sources=/etc/apt/sources.list.d/debian.sources
src_list=/etc/apt/sources.list.d/matwright-debian-src.sources
wanted="$(awk 'BEGIN { RS = ""; FS = "\n" }
  {
    types = ""; rest = ""
    for (i = 1; i <= NF; i++) {
      if ($i ~ /^Types:/) types = $i
      else if ($i !~ /^#/) rest = rest $i "\n"
    }
    if (types ~ /[: \t]deb([ \t]|$)/ && types !~ /deb-src/)
      printf "%sTypes: deb-src\n%s", (n++ ? "\n" : ""), rest
  }' "$debian_sources")"
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
if [ -n "$wanted" ] && [ "$(cat "$src_list" 2>/dev/null)" != "$wanted" ]; then
  echo "Adding Debian's source packages to apt ($src_list)"
  printf '%s\n' "$wanted" | "${as_root[@]}" tee "$src_list" >/dev/null
  if ! "${as_root[@]}" "${apt[@]}" update -qq; then
    "${as_root[@]}" rm -f "$src_list"
    echo "apt could not read Debian's source packages; $src_list removed again" >&2
    exit 1
  fi
elif ! apt-cache showsrc "qt6-base=$source_version" 2>/dev/null | grep -q '^Package:'; then
  "${as_root[@]}" "${apt[@]}" update -qq
fi

# Under the lock, a work folder or a Qt folder without its stamp is what an
# interrupted build left.
for left in "$cache"/qt-windows-*; do
  [ -d "$left" ] || continue
  case "$left" in
    *.work) rm -rf "$left" ;;
    *) [ -f "$left/.matwright-complete" ] || rm -rf "$left" ;;
  esac
done

# apt checks the files against the archive's signed index.
work="$prefix.work"
mkdir -p "$work"
echo "Fetching Debian's qt6-base $source_version source into $work"
(cd "$work" && apt-get source -qq "qt6-base=$source_version" >/dev/null)
src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')"

log="$work/build.log"
fail() {
  tail -n 40 "$log" >&2
  echo "$1 failed; the whole log: $log" >&2
  exit 1
}
echo "Configuring Qt $qt_version for Windows (log: $log)"
start=$SECONDS
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$log" 2>&1 || fail "Configuring Qt"
configured=$SECONDS
echo "Configured in $((configured - start)) s; building on $(nproc) cores"
cmake --build "$work/build" --parallel "$(nproc)" >>"$log" 2>&1 || fail "Building Qt"
built=$SECONDS
cmake --install "$work/build" >>"$log" 2>&1 || fail "Installing Qt"
echo "Built in $((built - configured)) s, installed in $((SECONDS - built)) s: $(du -sh "$prefix" | cut -f1)"
touch "$stamp"
rm -rf "$work"
echo "$prefix" >&3
