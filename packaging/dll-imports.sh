# shellcheck shell=bash
# Sourced by the Windows checks (scripts/test-windows.sh for vtex.exe,
# scripts/test-packages.sh for the zip): what a Windows program or DLL
# imports, read from its import table with MinGW-w64's objdump.

# The DLLs FILE imports, one a line, in lower case: Windows matches DLL
# names in any letter case.
dll_imports() {  # dll_imports FILE
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]'
}
