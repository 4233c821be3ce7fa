# matwright_add_qtest(NAME SOURCES file... LIBS target...)
# Builds one QTest executable and registers it with CTest. GUI tests run on
# Qt's offscreen platform so that they need no display. The user's data folder
# (where compiles in progress are noted) is one of the test's own, in the
# build tree, never the real one.
function(matwright_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data/${name}")
endfunction()
