# Included by a folder whose programs link Qt. A shared Qt for Windows uses
# MinGW's C++ runtime DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll), so the folder's programs link those too, and each
# process has one runtime; the static runtime that the toolchain file puts
# into every program stays with the programs that need no Qt (vtex.exe runs
# alone). Changes the including folder's CMAKE_EXE_LINKER_FLAGS only.
if(MINGW AND TARGET Qt6::Core)
  get_target_property(_matwright_qt_type Qt6::Core TYPE)
  if(_matwright_qt_type STREQUAL "SHARED_LIBRARY")
    string(REGEX REPLACE "(^| )-static( |$)" " " CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS}")
  endif()
  unset(_matwright_qt_type)
endif()
