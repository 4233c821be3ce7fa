#!/usr/bin/env bash
# Tests what users install, as they get it, both made by scripts/package.sh.
# The Debian package goes into a fresh minimal Debian 12 root, made by
# debootstrap from the mirror this machine uses; there:
#   1. `apt-get install ./matwright_VERSION_amd64.deb` pulls in what it needs;
#   2. `matwright --version` and `vtex -version` name the version;
#   3. matwright stays up on the offscreen platform without an error;
#   4. after Xvfb and xdotool are added, a compile of the sample texture is
#      driven through the window's own controls, with sourcesdk unset, and the
#      .vtf and .vmt it made are checked;
#   5. `dpkg -r matwright` leaves no file behind: the root's file list after
#      installing, using and removing the package is the one it had before.
# The bootstrapped root is kept in ${XDG_CACHE_HOME:-~/.cache}/matwright, one
# per suite and day; every run works on a fresh copy. The Windows zip is
# unzipped into a fresh folder and run under Wine, in a fresh prefix, on Xvfb:
#   1. every DLL that a program or DLL of the zip imports is in the zip or is
#      one Windows has (one Wine has);
#   2. `matwright.exe --version` and `vtex.exe -version`, run by Wine's cmd,
#      print the version, to a pipe and into a file;
#   3. with sourcesdk unset, a compile is driven through the window
#      (packaging/check-wine-window-compile.sh): the folder typed into the
#      path box, the base texture and a surface property typed, Compile
#      through Wine's cmd.exe with the zip's own vtex.exe, OK on
#      "Completed", File > Exit; a screenshot of the window is kept in
#      build-windows/windows-wine.png;
#   4. the .vtf and .vmt are byte for byte those that the Linux vtex makes of
#      the same texture with the command line of the vmt.bat the window wrote.
# Where Wine cannot start at all, one line says that the zip's run was
# skipped. Runs as root, or through sudo. Prints how long each step took.
set -Eeuo pipefail
trap 'echo "test-packages: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" unzip xvfb xdotool imagemagick
# shellcheck source=SCRIPTDIR/../packaging/dll-imports.sh
. "$root/packaging/dll-imports.sh"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
suite=bookworm
version="$(sed -n 's/^set(MATWRIGHT_VERSION \(.*\))$/\1/p' "$root/cmake/MatwrightVersion.cmake")"
deb="matwright_${version}_$(dpkg --print-architecture).deb"
windows="Matwright-$version-windows-x64"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/matwright"
base="$cache/debian-$suite-$(date -u +%Y%m%d)"

fail() {
  echo "test-packages: $*" >&2
  exit 1
}

step() {  # step NAME COMMAND...: runs COMMAND and prints how long it took
  local name="$1" start tenths
  shift
  start="$(date +%s%N)"
  "$@"
  tenths=$((($(date +%s%N) - start) / 100000000))
  echo "test-packages: $name: $((tenths / 10)).$((tenths % 10)) s"
}

# The mirror of the first source this machine's apt reads.
mirror() {
  local uri
  uri="$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)"
  [ -n "$uri" ] || uri="$(sed -n 's/^deb[[:space:]]\+\(http[^[:space:]]*\).*/\1/p' /etc/apt/sources.list 2>/dev/null | head -1)"
  echo "${uri:-http://deb.debian.org/debian}"
}

# A minimal root of the suite, with this machine's package sources and the
# apt settings it reaches them with, and the package lists read once.
bootstrap_base() {
  [ -d "$base" ] && return
  "${as_root[@]}" mkdir -p "$cache"
  "${as_root[@]}" rm -rf --one-file-system "$cache"/debian-"$suite"-*
  local partial="$base.partial"
  "${as_root[@]}" debootstrap --variant=minbase "$suite" "$partial" "$(mirror)" >"$cache/debootstrap.log" 2>&1 ||
    fail "debootstrap failed, see $cache/debootstrap.log"
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    "${as_root[@]}" cp /etc/apt/sources.list.d/*.sources "$partial/etc/apt/sources.list.d/"
    "${as_root[@]}" rm -f "$partial/etc/apt/sources.list"
  fi
  "${as_root[@]}" cp -r /etc/apt/apt.conf.d/. "$partial/etc/apt/apt.conf.d/"
  "${as_root[@]}" cp /etc/resolv.conf "$partial/etc/resolv.conf"
  "${as_root[@]}" chroot "$partial" apt-get update -qq
  "${as_root[@]}" mv "$partial" "$base"
}

work="$(mktemp -d "${TMPDIR:-/tmp}/matwright-test-packages.XXXXXX")"
fresh="$work/root"
unzipped="$work/windows"
app="$unzipped/$windows"
# Matwright's working folder under Wine, on the prefix's drive C:.
wine_run="$unzipped/prefix/drive_c/mod"

# Ends the Wine server of the zip's prefix and what still runs in the root
# (only processes started there), unmounts the root's /proc and /dev, and
# removes it all, never crossing into a mount.
cleanup() {
  local process mount
  if [ -d "$unzipped/prefix" ]; then
    WINEPREFIX="$unzipped/prefix" wineserver -k 2>/dev/null || true
  fi
  for process in /proc/[0-9]*; do
    if [ "$("${as_root[@]}" readlink "$process/root" 2>/dev/null)" = "$fresh" ]; then
      "${as_root[@]}" kill "${process#/proc/}" 2>/dev/null || true
    fi
  done
  for mount in "$fresh/dev" "$fresh/proc"; do
    if mountpoint -q "$mount"; then
      "${as_root[@]}" umount "$mount" || "${as_root[@]}" umount -l "$mount" || true
    fi
  done
  if mountpoint -q "$fresh/dev" || mountpoint -q "$fresh/proc"; then
    echo "test-packages: $fresh is still mounted; left in place" >&2
  else
    "${as_root[@]}" rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

fresh_root() {
  "${as_root[@]}" cp -a "$base" "$fresh"
  "${as_root[@]}" mount -t proc proc "$fresh/proc"
  "${as_root[@]}" mount --bind /dev "$fresh/dev"
  "${as_root[@]}" cp "$root/dist/$deb" "$root/packaging/check-window-compile.sh" "$root/packaging/window-driving.sh" \
    "$fresh/tmp/"
  "${as_root[@]}" mkdir -p "$fresh/root/work/materialsrc/matwright"
  "${as_root[@]}" cp "$root/samples/materialsrc/matwright/bricks.tga" "$fresh/root/work/materialsrc/matwright/"
}

# A command in the root, with a clean environment of its own.
in_root() {
  "${as_root[@]}" chroot "$fresh" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# A command in the root with its output into LOG, which is shown, with
# MESSAGE, when the command fails.
in_root_logged() {  # in_root_logged LOG MESSAGE COMMAND...
  local log="$1" message="$2"
  shift 2
  in_root "$@" >"$log" 2>&1 || {
    cat "$log" >&2
    fail "$message"
  }
}

install_package() {
  in_root_logged "$work/apt-install.log" "apt-get install ./$deb failed" apt-get install -y -q "/tmp/$deb"
  grep -E 'newly installed' "$work/apt-install.log" | sed 's/^/test-packages: apt-get: /'
}

check_versions() {
  local line
  line="$(in_root matwright --version)"
  [ "$line" = "Matwright $version" ] || fail "matwright --version printed \"$line\", not \"Matwright $version\""
  line="$(in_root vtex -version </dev/null)"
  [ "$line" = "vtex $version" ] || fail "vtex -version printed \"$line\", not \"vtex $version\""
}

# Up for 3 s on the offscreen platform, then ended by timeout (status 124),
# with nothing on its error stream but the platform's own note.
check_offscreen_start() {
  local status=0 errors
  in_root sh -c 'mkdir -p -m 700 /tmp/runtime && cd /root/work &&
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime timeout 3 matwright' 2>"$work/offscreen.err" ||
    status=$?
  [ "$status" -eq 124 ] || fail "matwright did not stay up on the offscreen platform (status $status): $(cat "$work/offscreen.err")"
  errors="$(grep -v '^This plugin does not support propagateSizeHints()$' "$work/offscreen.err" || true)"
  [ -z "$errors" ] || fail "matwright on the offscreen platform wrote: $errors"
}

install_test_tools() {
  in_root_logged "$work/apt-tools.log" "installing xvfb and xdotool failed" \
    apt-get install -y -q --no-install-recommends xvfb xdotool
}

# The root's files and folders, without those of users, of apt and dpkg
# themselves, and of the kernel's file systems.
file_list() {
  in_root find / -xdev \( -path /proc -o -path /dev -o -path /sys -o -path /run -o -path /tmp -o -path /root \
    -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log \) -prune -o -print | sort
}

remove_package() {
  in_root_logged "$work/dpkg-r.log" "dpkg -r matwright failed" dpkg -r matwright
  local left
  left="$(dpkg-deb -c "$root/dist/$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}' | while read -r file; do
    if [ -e "$fresh$file" ]; then echo "$file"; fi
  done)"
  [ -z "$left" ] || fail "dpkg -r left files of the package: $left"
}

reinstall_package() {
  in_root_logged "$work/dpkg-i.log" "dpkg -i $deb failed" dpkg -i "/tmp/$deb"
}

compile_through_window() {
  in_root /tmp/check-window-compile.sh /root/work
}

u8() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
u16() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

# The texture's header, as a version 7.2 reader needs it, and its size: the
# header, the 16 x 16 DXT1 thumbnail and every level down to 1 x 1 in DXT1.
check_compiled_files() {
  local out="$fresh/root/work/materials/matwright" tga="$root/samples/materialsrc/matwright/bricks.tga"
  local vtf="$out/bricks.vtf" width height levels expected side
  [ -f "$vtf" ] || fail "no $vtf"
  [ "$(od -An -c -N4 "$vtf" | tr -d ' ')" = 'VTF\0' ] || fail "bricks.vtf does not begin with VTF\\0"
  [ "$(u32 "$vtf" 4).$(u32 "$vtf" 8)" = 7.2 ] || fail "bricks.vtf is version $(u32 "$vtf" 4).$(u32 "$vtf" 8), not 7.2"
  [ "$(u32 "$vtf" 12)" = 80 ] || fail "bricks.vtf's header is $(u32 "$vtf" 12) bytes, not 80"
  width="$(u16 "$tga" 12)"
  height="$(u16 "$tga" 14)"
  [ "$(u16 "$vtf" 16)x$(u16 "$vtf" 18)" = "${width}x$height" ] ||
    fail "bricks.vtf is $(u16 "$vtf" 16)x$(u16 "$vtf" 18), the image ${width}x$height"
  [ "$(u32 "$vtf" 52)" = 13 ] || fail "bricks.vtf's format is $(u32 "$vtf" 52), not DXT1 (13)"
  [ "$(u32 "$vtf" 57)" = 13 ] || fail "bricks.vtf's thumbnail format is $(u32 "$vtf" 57), not DXT1 (13)"
  [ "$(u16 "$vtf" 24)" = 1 ] || fail "bricks.vtf has $(u16 "$vtf" 24) frames, not 1"
  levels=0
  expected=$((80 + 16 / 4 * 16 / 4 * 8))
  side="$width"
  local other="$height"
  while :; do
    expected=$((expected + ((side + 3) / 4) * ((other + 3) / 4) * 8))
    levels=$((levels + 1))
    [ "$side" -eq 1 ] && [ "$other" -eq 1 ] && break
    side=$(((side + 1) / 2))
    other=$(((other + 1) / 2))
  done
  [ "$(u8 "$vtf" 56)" = "$levels" ] || fail "bricks.vtf has $(u8 "$vtf" 56) mip levels, not $levels"
  [ "$(stat -c %s "$vtf")" = "$expected" ] || fail "bricks.vtf is $(stat -c %s "$vtf") bytes, not $expected"

  local vmt="$out/bricks.vmt"
  [ -f "$vmt" ] || fail "no $vmt"
  printf '"lightmappedgeneric"\r\n{\r\n\t"$basetexture" "matwright/bricks"\r\n}\r\n' | cmp -s - "$vmt" ||
    fail "bricks.vmt is not the material of the compile: $(od -c "$vmt" | head -5)"
  echo "test-packages: bricks.vtf (${width}x$height, DXT1, $levels levels, $expected bytes) and bricks.vmt are right"
}

check_nothing_left() {
  file_list >"$work/after.txt"
  if ! diff -u "$work/before.txt" "$work/after.txt" >"$work/left.diff"; then
    cat "$work/left.diff" >&2
    fail "installing, using and removing the package changed the root's files (above)"
  fi
}

# The Windows zip.

unzip_windows_zip() {
  mkdir -p "$unzipped"
  unzip -q "$root/dist/$windows.zip" -d "$unzipped"
  local file
  for file in README.txt LICENSE.txt bin/matwright.exe bin/vtex.exe bin/platforms/qwindows.dll \
    bin/styles/qwindowsvistastyle.dll; do
    [ -f "$app/$file" ] || fail "$windows.zip has no $file"
  done
}

# Each import of each program and DLL in the zip, in any letter case: a DLL
# of the zip's bin, one of Wine's own (those Windows has), or an API set,
# which Windows resolves itself.
check_windows_imports() {
  local windows_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows shipped file import missing=()
  shipped="$(find "$app/bin" -maxdepth 1 -iname '*.dll' -printf '%f\n' | tr '[:upper:]' '[:lower:]')"
  while IFS= read -r -d '' file; do
    for import in $(dll_imports "$file"); do
      case "$import" in api-ms-win-* | ext-ms-*) continue ;; esac
      grep -qxF "$import" <<<"$shipped" || [ -f "$windows_dlls/$import" ] || missing+=("${file#"$app/"}: $import")
    done
  done < <(find "$app" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
  [ ${#missing[@]} -eq 0 ] || fail "DLLs that neither the zip nor Windows has: ${missing[*]}"
}

# A prefix of its own, no prompts for Mono or Gecko. wine_runs=1 when Wine
# starts.
wine_runs=0
wine_prefix() {
  export WINEPREFIX="$unzipped/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if wineboot --init >"$unzipped/wineboot.log" 2>&1 && wine cmd /c exit 0 >/dev/null 2>&1; then
    wine_runs=1
  fi
}

# Through Wine's cmd, as a user types it in a command prompt: to a pipe, and
# redirected into a file.
check_windows_versions() {
  local program expected line file="$unzipped/version.txt"
  for program in "matwright.exe --version:Matwright" "vtex.exe -version:vtex"; do
    expected="${program#*:} $version"
    program="${program%:*}"
    line="$(cd "$app" && wine cmd /c "bin\\$program" </dev/null | tr -d '\r')"
    [ "$line" = "$expected" ] || fail "bin\\$program printed \"$line\" under Wine, not \"$expected\""
    (cd "$app" && wine cmd /c "bin\\$program > $(winepath -w "$file")" </dev/null)
    line="$(tr -d '\r' <"$file")"
    [ "$line" = "$expected" ] || fail "bin\\$program > FILE wrote \"$line\" under Wine, not \"$expected\""
  done
}

compile_through_window_under_wine() {
  mkdir -p "$wine_run/materialsrc/matwright"
  cp "$root/samples/materialsrc/matwright/bricks.tga" "$wine_run/materialsrc/matwright/"
  "$root/packaging/check-wine-window-compile.sh" "$app" "$wine_run" "$root/build-windows/windows-wine.png"
}

# Runs the command of the vmt.bat the window wrote with the Linux vtex, on a
# copy of the texture beside an empty options file (the window's for no
# ticked flag), and compares what the two made. The batch must be the three
# lines the window writes, its values plain words that need no quoting.
check_windows_files() {
  local run="$wine_run" linux="$unzipped/linux" lines command arguments file
  mapfile -t lines < <(tr -d '\r' <"$run/vmt.bat")
  if [ "${#lines[@]}" -ne 3 ] || [ "${lines[0]}" != "@echo off" ]; then
    fail "vmt.bat is not the window's batch: ${lines[*]}"
  fi
  [ "${lines[1]}" = "cd /d $(winepath -w "$run/materialsrc/matwright") & if errorlevel 1 exit /b 1" ] ||
    fail "vmt.bat changes into another folder: ${lines[1]}"
  command="${lines[2]}"
  [[ "$command" == '"%sourcesdk%\bin\vtex" '* ]] || fail "vmt.bat runs another program: $command"
  command="${command#'"%sourcesdk%\bin\vtex" '}"
  [[ "$command" != *[\"%^\&\|\<\>\(\)]* ]] || fail "vmt.bat's command needs cmd's quoting: $command"
  [[ " $command " == *' -vmtparam $surfaceprop brick '* ]] || fail "vmt.bat lacks the surface property: $command"
  [ ! -e "$run/materialsrc/matwright/bricks.txt" ] || fail "the window left its options file bricks.txt behind"
  read -ra arguments <<<"$command"
  mkdir -p "$linux/materialsrc/matwright"
  cp "$root/samples/materialsrc/matwright/bricks.tga" "$linux/materialsrc/matwright/"
  : >"$linux/materialsrc/matwright/bricks.txt"
  (cd "$linux/materialsrc/matwright" && "$root/build-package/sdk/bin/vtex" "${arguments[@]}" >"$linux/vtex.log")
  for file in bricks.vtf bricks.vmt; do
    [ -f "$run/materials/matwright/$file" ] || fail "the compile under Wine made no materials/matwright/$file"
    cmp "$run/materials/matwright/$file" "$linux/materials/matwright/$file" ||
      fail "$file from vtex.exe under Wine differs from the Linux vtex's"
  done
  echo "test-packages: bricks.vtf and bricks.vmt from the zip's vtex.exe are those of the Linux vtex (vtex $command)"
}

step "the package and the zip (scripts/package.sh)" "$root/scripts/package.sh"
step "a minimal Debian root (debootstrap, or the cached one)" bootstrap_base
step "a fresh copy of it" fresh_root
step "apt-get install ./$deb" install_package
step "versions" check_versions
step "offscreen start" check_offscreen_start
step "Xvfb and xdotool for the window check" install_test_tools
step "dpkg -r matwright" remove_package
file_list >"$work/before.txt"
step "dpkg -i $deb (again, its dependencies in place)" reinstall_package
step "a compile through the window under Xvfb" compile_through_window
step "the compiled files" check_compiled_files
step "dpkg -r matwright (again)" remove_package
step "the root's files against those before" check_nothing_left
echo "test-packages: the Debian package installs, runs, compiles and goes without a trace"

step "unzip $windows.zip" unzip_windows_zip
step "the zip's DLLs against the imports" check_windows_imports
step "a fresh Wine prefix" wine_prefix
if [ "$wine_runs" -eq 0 ]; then
  echo "test-packages: the Windows zip's run under Wine skipped: Wine cannot start here; wineboot's last lines:"
  tail -n 5 "$unzipped/wineboot.log" | sed 's/^/test-packages: wineboot: /'
  exit 0
fi
step "versions under Wine" check_windows_versions
step "a compile through the window under Wine" compile_through_window_under_wine
step "the compiled files against the Linux vtex's" check_windows_files
echo "test-packages: the Windows zip unzips, runs under Wine and compiles as the Linux build does;" \
  "the window: build-windows/windows-wine.png"
