# matwright_install_program(TARGET)
# Installs the program TARGET under bin with its manual page,
# packaging/man/TARGET.1 (gzipped, as Debian keeps them), under share/man/man1
# off Windows, and adds it to matwright_programs, the target that builds
# everything `cmake --install` takes. One call per program, beside its
# add_executable; nothing else of the build installs (tests, benchmarks and
# tools have no install rules).
include_guard(GLOBAL)
include(GNUInstallDirs)

find_program(MATWRIGHT_GZIP gzip)

add_custom_target(matwright_programs)

function(matwright_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_dependencies(matwright_programs ${target})
  if(WIN32)
    return()
  endif()
  cmake_path(SET page NORMALIZE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../packaging/man/${target}.1")
  if(NOT EXISTS "${page}")
    message(FATAL_ERROR "${target} is installed without its manual page: write ${page}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${page}")
  if(MATWRIGHT_GZIP)
    # -n: no name or time stamp inside, so that the same page makes the same file.
    set(packed "${CMAKE_BINARY_DIR}/man/${target}.1.gz")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/man")
    # Packed again only when the page changed, so that an install sees the same file.
    if("${page}" IS_NEWER_THAN "${packed}")
      execute_process(COMMAND "${MATWRIGHT_GZIP}" -9n -c "${page}" OUTPUT_FILE "${packed}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(page "${packed}")
  endif()
  install(FILES "${page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
