# Run by `cmake --install` of a Windows build (see MatwrightWindowsBundle.cmake):
# installs the Qt plug-ins MATWRIGHT_BUNDLE_PLUGINS (TYPE|FILE each) into
# bin/TYPE, then walks the imports of every program and DLL under bin, as
# MATWRIGHT_BUNDLE_OBJDUMP lists them, and installs each imported DLL found in
# MATWRIGHT_BUNDLE_DLL_DIRS into bin, whose own imports are walked in turn.
# Windows matches DLL names in any letter case; the folders searched here are
# on Linux, so names are matched by their lower case. With --strip, every file
# this installs is stripped (MATWRIGHT_BUNDLE_STRIP), as the programs are.
cmake_policy(VERSION 3.24)  # an install script starts without the project's policies
set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")

function(bundle_install file destination)
  file(INSTALL "${file}" DESTINATION "${destination}")
  if(CMAKE_INSTALL_DO_STRIP)
    get_filename_component(name "${file}" NAME)
    execute_process(COMMAND "${MATWRIGHT_BUNDLE_STRIP}" "${destination}/${name}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endfunction()

foreach(entry IN LISTS MATWRIGHT_BUNDLE_PLUGINS)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 type)
  list(GET entry 1 file)
  bundle_install("${file}" "${bin}/${type}")
endforeach()

# The first folder that has a DLL of that name wins, as on the search path.
foreach(dir IN LISTS MATWRIGHT_BUNDLE_DLL_DIRS)
  file(GLOB dlls LIST_DIRECTORIES false "${dir}/*.dll" "${dir}/*.DLL")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" key)
    if(NOT DEFINED shipped_${key})
      set(shipped_${key} "${dll}")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE pending LIST_DIRECTORIES false "${bin}/*.exe" "${bin}/*.dll")
set(seen "")
while(pending)
  list(POP_FRONT pending file)
  execute_process(COMMAND "${MATWRIGHT_BUNDLE_OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" key)
    if(key IN_LIST seen OR NOT DEFINED shipped_${key})
      continue()
    endif()
    list(APPEND seen "${key}")
    bundle_install("${shipped_${key}}" "${bin}")
    get_filename_component(installed "${shipped_${key}}" NAME)
    list(APPEND pending "${bin}/${installed}")
  endforeach()
endwhile()
